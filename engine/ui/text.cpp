#include "engine/ui/text.h"

#include "engine/ui/utf8.h"

namespace rl {

void Text::paint(UiPainter& painter, const Rect& r, float scale) const {
  // Zero-width spaces (the end marker of input fields) have no glyph to draw.
  std::string shown = withoutZeroWidthSpaces(text);
  if (!shown.empty()) painter.drawText(r, shown, fontSize * scale, color, alignment, wrap);
}

}  // namespace rl
