/*
 * Holds a value within a range and maps it to and from a horizontal position. A pointer becomes a
 * fraction of the width, then a value through setNormalizedValue() and setValue(), where
 * constrain() is applied before the comparison that decides whether to notify.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"
#include "engine/ui/ui_style.h"

namespace rl {

void Slider::setRange(float min, float max) {
  min_ = min;
  max_ = std::max(min, max);
  value_ = constrain(value_);
}

void Slider::setValue(float v) {
  float next = constrain(v);
  if (next == value_) return;
  value_ = next;
  onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const { return inverseLerp(min_, max_, value_); }

void Slider::setNormalizedValue(float t) { setValue(lerp(min_, max_, t)); }

float Slider::constrain(float v) const {
  // Keeps the current value: NaN would pass through the clamp and compare unequal to everything,
  // so each such call would notify.
  if (std::isnan(v)) return value_;
  v = std::clamp(v, min_, max_);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setFromPointer(Vec2 screen) {
  Rect r = screenRect();
  if (r.width() <= 0) return;
  // With a range of 0..10, 50 pixels into a width of 200 gives 0.25, so 2.5, or 3 with
  // wholeNumbers.
  setNormalizedValue((screen.x - r.min.x) / r.width());
}

void Slider::paint(UiPainter& painter, const Rect& r, float) const {
  float track = std::max(4.f, r.height() * 0.25f);
  Rect bar{{r.min.x, r.center().y - track / 2}, {r.max.x, r.center().y + track / 2}};
  painter.fillRect(bar, ui_style::kControl, track / 2);
  float x = r.min.x + r.width() * normalizedValue();
  painter.fillRect({bar.min, {x, bar.max.y}}, ui_style::kAccent, track / 2);
  painter.fillCircle({x, r.center().y}, std::max(track, r.height() * 0.45f),
                     interactable ? ui_style::kText : ui_style::kControlDisabled);
}

}  // namespace rl
