/*
 * Paints the button's background: an Image on the same object leaves only the pressed shade to
 * draw, otherwise a rounded rectangle is filled, where the disabled colour wins over the pressed
 * one.
 */
#include "engine/ui/button.h"

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_style.h"

namespace rl {

void Button::paint(UiPainter& painter, const Rect& r, float scale) const {
  float rounding = ui_style::kRounding * scale;
  if (gameObject().getComponent<Image>()) {
    if (pressedNow()) painter.fillRect(r, ui_style::kPressedShade, rounding);
    return;
  }
  Color fill = !interactable  ? ui_style::kControlDisabled
               : pressedNow() ? ui_style::kControlPressed
                              : ui_style::kControl;
  painter.fillRect(r, fill, rounding);
}

}  // namespace rl
