/*
 * Follows one finger by its pointer id from landing to lifting and turns its offset from the
 * landing point into the output, which painting reads back to place the handle.
 */
#include "engine/ui/joystick.h"

#include "engine/ui/ui_style.h"

namespace rl {

void Joystick::pressed(const PointerEvent& e) {
  if (active()) return;
  pointerId_ = e.pointerId;
  center_ = e.position;
  output_ = {};
}

void Joystick::moved(const PointerEvent& e) {
  if (pointerId_ == e.pointerId) follow(e.position);
}

void Joystick::released(const PointerEvent& e) {
  if (pointerId_ == e.pointerId) reset();
}

void Joystick::follow(Vec2 screen) {
  float pixels = radius * canvasScale();
  if (pixels <= 0) return;
  Vec2 offset = screen - center_;
  // With radius 90 and canvas scale 2, full output takes 180 pixels, so a finger 90 right of and
  // 90 above the centre gives (0.5, 0.5).
  Vec2 v{offset.x / pixels, -offset.y / pixels};  // screen y grows downwards
  // The locked axis is dropped before the length is taken, so drift along it neither passes the
  // dead zone nor shrinks the other axis.
  if (axes == Axes::HorizontalOnly) v.y = 0;
  if (axes == Axes::VerticalOnly) v.x = 0;
  float m = v.length();
  if (m < deadZone) v = {};
  else if (m > 1) v = v / m;
  output_ = v;
}

void Joystick::reset() {
  pointerId_.reset();
  output_ = {};
}

void Joystick::paint(UiPainter& painter, const Rect& r, float scale) const {
  float bg = radius * scale;
  if (!active()) {
    // A faint ring shows where the joystick lives until a finger brings it up.
    painter.strokeCircle(r.center(), bg, ui_style::kOutline, 2);
    return;
  }
  painter.fillCircle(center_, bg, ui_style::kControl);
  painter.strokeCircle(center_, bg, ui_style::kOutline, 2);
  Vec2 handle = center_ + Vec2{output_.x, -output_.y} * (bg * handleRange);
  painter.fillCircle(handle, bg * 0.45f, ui_style::kControlPressed);
}

}  // namespace rl
