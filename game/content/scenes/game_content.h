#pragma once
// Everything a running game needs before its first scene: the widget system
// drawn over the 3D view, the templates and bike fittings of the bikes, the
// rider, the ragdoll and the cameras, and the three scenes (0 loading, 1 menu,
// 2 play; the play scene's session registers the player spawner with its
// network manager). Call once per game, then load a scene.
#include "engine/core/game.h"

namespace rl {

void registerGameContent(Game& game);

}  // namespace rl
