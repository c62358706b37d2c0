/*
 * Two sources feed one held flag: pointer events set or clear it at once, and the per-frame update
 * copies the key's state into it while no pointer holds the button.
 */
#include "engine/ui/hold_button.h"

#include "engine/core/game.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_style.h"

namespace rl {

void HoldButton::update() {
  if (!pointerHolds_) held_ = key && game().input().key(*key);
}

void HoldButton::pressed(const PointerEvent&) {
  pointerHolds_ = true;
  held_ = true;
}

void HoldButton::released(const PointerEvent&) {
  held_ = false;
  pointerHolds_ = false;
}

void HoldButton::onDisable() {
  // Read before the flags are cleared, so the up event goes out only for a pointer's hold;
  // listeners already see the button released.
  bool wasHeldByPointer = pointerHolds_;
  held_ = pointerHolds_ = false;
  if (wasHeldByPointer) onPointerUp.invoke(PointerEvent{});
}

void HoldButton::paint(UiPainter& painter, const Rect& r, float scale) const {
  bool ownImage = gameObject().getComponent<Image>() != nullptr;
  if (!ownImage)
    painter.fillRect(r, held_ ? ui_style::kControlPressed : ui_style::kControl,
                     ui_style::kRounding * scale);
  else if (held_)
    painter.fillRect(r, ui_style::kPressedShade, ui_style::kRounding * scale);
}

}  // namespace rl
