#pragma once
// An on/off switch: a click flips it and raises onValueChanged(isOn). A label
// is a Text child; the box is drawn at the rectangle's left end.
#include "engine/ui/ui_element.h"

namespace rl {

class Toggle : public UiElement {
 public:
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  /// Raises onValueChanged when the value changes.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on) { isOn_ = on; }

  bool takesPress() const override { return true; }
  void paint(UiPainter& painter, const Rect& r, float scale) const override;

 protected:
  void clicked(const PointerEvent&) override { setIsOn(!isOn_); }

 private:
  bool isOn_ = false;
};

}  // namespace rl
