/*
 * Keeps an on/off state, notifies listeners when setIsOn() changes it, and paints a square box
 * with an inner mark while on.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/ui/ui_style.h"

namespace rl {

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  // Raised after the state is stored, so a listener calling isOn() reads the new one.
  onValueChanged.invoke(on);
}

void Toggle::paint(UiPainter& painter, const Rect& r, float scale) const {
  float side = std::min(r.height(), r.width());
  Rect box = Rect::fromMinSize({r.min.x, r.center().y - side / 2}, {side, side});
  painter.fillRect(box, interactable ? ui_style::kControl : ui_style::kControlDisabled,
                   ui_style::kRounding * scale * 0.5f);
  if (isOn_) {
    Rect mark = Rect::fromCenterSize(box.center(), box.size() * 0.55f);
    painter.fillRect(mark, ui_style::kAccent, ui_style::kRounding * scale * 0.3f);
  }
}

}  // namespace rl
