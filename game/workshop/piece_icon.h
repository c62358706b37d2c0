#pragma once
// The icon of a piece in the workshop's lists: the piece itself drawn small,
// in its current colours, by a software rasteriser (no GPU, so it works the
// same headless and in a window).
//
// Every mesh renderer of the piece's object and its descendants, hidden ones
// included, is drawn in the piece's own frame from a fixed front-left,
// slightly raised view, fitted to the square with a margin, flat-shaded by a
// light over the viewer's shoulder, on a transparent background. A piece
// with nothing to draw gives a fully transparent picture.
#include "engine/ui/sprite.h"

namespace rl {

class GameObject;

inline constexpr int kPieceIconPixels = 72;

SpritePtr renderPieceIcon(const GameObject& piece, int pixels = kPieceIconPixels);

}  // namespace rl
