#pragma once
// A push button: onClick is raised when a pointer that pressed it is released
// over it. It draws a plain rounded rectangle unless its object has an Image,
// which it then only shades while pressed. A label is a Text child.
#include "engine/ui/ui_element.h"

namespace rl {

class Button : public UiElement {
 public:
  UiEvent<> onClick;

  /// A pointer is pressing it now.
  bool pressedNow() const { return pressCount_ > 0; }

  bool takesPress() const override { return true; }
  void onDisable() override { pressCount_ = 0; }
  void paint(UiPainter& painter, const Rect& r, float scale) const override;

 protected:
  void pressed(const PointerEvent&) override { ++pressCount_; }
  void released(const PointerEvent&) override {
    if (pressCount_ > 0) --pressCount_;
  }
  void clicked(const PointerEvent&) override { onClick.invoke(); }

 private:
  int pressCount_ = 0;
};

}  // namespace rl
