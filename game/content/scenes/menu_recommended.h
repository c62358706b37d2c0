#pragma once
// The menu's "recommended games" panel: a "Jogos" button bottom left opens a
// list of other games (picture, title, "Abrir"), from the catalogue feed in
// the settings, a cached copy, or the catalogue bundled with the game.
#include "engine/ui/canvas.h"

namespace rl {

void buildRecommendedGames(Game& game, Canvas& canvas);

}  // namespace rl
