/*
 * Draws the sprite tinted by the colour, or a rounded rectangle when the sprite is unset or has no
 * pixels.
 */
#include "engine/ui/image.h"

namespace rl {

void Image::paint(UiPainter& painter, const Rect& r, float scale) const {
  if (sprite && !sprite->rgba.empty())
    painter.drawImage(r, *sprite, color);
  else
    painter.fillRect(r, color, rounding * scale);
}

}  // namespace rl
