#pragma once
// The builders of the game's three scenes (see scene_indices.h).
#include "engine/core/game.h"

namespace rl {

/// A title card whose Loading behaviour hands over to the menu.
void buildLoadingScene(Game& game);
/// The menu: the garage (bike selection, solo start) and the wallet.
void buildMenuScene(Game& game);
/// The city with its light and sky, the session, the play screen and the camera.
void buildPlayScene(Game& game);

}  // namespace rl
