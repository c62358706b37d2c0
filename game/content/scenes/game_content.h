#pragma once
// Everything a running game needs before its first scene: the widget system
// drawn over the 3D view, every template (bikes, rider, ragdoll, the player
// spawner), every bike fitting, and the three scenes (0 loading, 1 menu,
// 2 play). Call once per game, then load a scene.
#include "engine/core/game.h"

namespace rl {

void registerGameContent(Game& game);

}  // namespace rl
