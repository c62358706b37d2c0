#include "engine/ui/text.h"

#include "engine/ui/utf8.h"

namespace rl {

namespace {
// The outline is the text drawn shifted towards eight directions underneath it.
constexpr Vec2 kOutlineDirections[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
}  // namespace

void Text::paint(UiPainter& painter, const Rect& r, float scale) const {
  // Zero-width spaces (the end marker of input fields) have no glyph to draw.
  std::string shown = withoutZeroWidthSpaces(text);
  if (shown.empty()) return;
  if (outlineWidth > 0) {
    for (Vec2 d : kOutlineDirections) {
      const Vec2 shift = d * (outlineWidth * scale);
      painter.drawText({r.min + shift, r.max + shift}, shown, fontSize * scale, outlineColor, alignment, wrap);
    }
  }
  painter.drawText(r, shown, fontSize * scale, color, alignment, wrap);
}

}  // namespace rl
