#pragma once
// A horizontal slider from minValue (left) to maxValue (right). Pressing or
// dragging sets the value from the pointer's position; every change of value,
// by the pointer or by setValue(), raises onValueChanged(value).
#include "engine/ui/ui_element.h"

namespace rl {

class Slider : public UiElement {
 public:
  UiEvent<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  /// Sets the range (max below min is raised to min) and clamps the value into it, quietly.
  void setRange(float min, float max);
  /// Values are rounded to whole numbers.
  bool wholeNumbers = false;

  float value() const { return value_; }
  /// Clamped into the range (and rounded with wholeNumbers); raises
  /// onValueChanged when the stored value changes.
  void setValue(float v);
  void setValueWithoutNotify(float v) { value_ = constrain(v); }
  /// Position of the value in the range, 0..1 (0 when the range is empty).
  float normalizedValue() const;
  void setNormalizedValue(float t);

  bool takesPress() const override { return true; }
  void paint(UiPainter& painter, const Rect& r, float scale) const override;

 protected:
  void pressed(const PointerEvent& e) override { setFromPointer(e.position); }
  void moved(const PointerEvent& e) override { setFromPointer(e.position); }

 private:
  float constrain(float v) const;
  void setFromPointer(Vec2 screen);

  float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace rl
