#pragma once
// The plain screen the loading and menu scenes share: a camera looking at an
// empty sky, a dark backdrop, the game's name and a line under it. The
// escape key quits from it.
#include <string>

#include "engine/core/game.h"
#include "engine/ui/canvas.h"

namespace rl {

/// Returns the card's canvas, to which a scene adds its own widgets. The
/// title stands `titleHeight` canvas units above the screen's centre; a
/// `backdropOpacity` below 1 lets the 3D view behind the card show through.
Canvas& buildTitleCard(Game& game, std::string subtitle, float titleHeight = 110, float backdropOpacity = 0.92f);

}  // namespace rl
