#pragma once
// A floating touch joystick. Its rectangle is the area where it may be used;
// the joystick appears where a finger lands in that area and follows that
// finger until it lifts. The output is the finger's offset from the landing
// point divided by the background's radius, limited to the unit circle, with
// +x right and +y up the screen; it reads 0 while no finger is on it, and 0 for
// offsets inside the dead zone. Other fingers landing while it is in use are ignored.
#include <optional>

#include "engine/ui/ui_element.h"

namespace rl {

class Joystick : public UiElement {
 public:
  enum class Axes { Both, HorizontalOnly, VerticalOnly };

  /// Background radius in canvas units: the offset that gives full output.
  float radius = 90;
  /// How far the drawn handle travels, in radii, at full output.
  float handleRange = 1;
  /// Output magnitudes below this read 0.
  float deadZone = 0;
  Axes axes = Axes::Both;

  float horizontal() const { return output_.x; }
  float vertical() const { return output_.y; }
  Vec2 direction() const { return output_; }
  /// A finger is on it.
  bool active() const { return pointerId_.has_value(); }
  /// Where it appeared (screen pixels); meaningful while active.
  Vec2 center() const { return center_; }

  bool takesPress() const override { return true; }
  bool navigable() const override { return false; }
  void onDisable() override { reset(); }
  void paint(UiPainter& painter, const Rect& r, float scale) const override;

 protected:
  void pressed(const PointerEvent& e) override;
  void moved(const PointerEvent& e) override;
  void released(const PointerEvent& e) override;

 private:
  void follow(Vec2 screen);
  void reset();

  std::optional<int> pointerId_;
  Vec2 center_;
  Vec2 output_;
};

}  // namespace rl
