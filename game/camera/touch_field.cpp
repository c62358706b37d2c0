/*
 * Turns presses on a widget into a drag distance per frame: the pointer handlers only record the
 * press, and update() does the measuring.
 */
#include "game/camera/touch_field.h"

#include "engine/core/game.h"
#include "engine/ui/ui_element.h"

namespace rl {

void TouchField::start() {
  UiElement* area = gameObject().getComponent<UiElement>();
  if (!area) return;
  area->onPointerDown.addListener([this](const PointerEvent& e) { OnPointerDown(e); });
  area->onPointerUp.addListener([this](const PointerEvent& e) { OnPointerUp(e); });
}

void TouchField::OnPointerDown(const PointerEvent& event) {
  Pressed = true;
  PointerId = event.pointerId;
  // Starting from the press position keeps the gap between the last drag's end and this press out
  // of the first distance.
  PointerOld = event.position;
}

void TouchField::OnPointerUp(const PointerEvent& /*event*/) { Pressed = false; }

void TouchField::update() {
  if (!Pressed) {
    // Without this reset the last motion would still be reported after the release.
    TouchDist = {};
    return;
  }
  Vec2 p = pressingPointerPosition();
  // Screen pixels grow downwards; the distance is reported growing upwards.
  TouchDist = {p.x - PointerOld.x, PointerOld.y - p.y};
  PointerOld = p;
}

Vec2 TouchField::pressingPointerPosition() const {
  const Input& input = game().input();
  if (PointerId >= 0 && PointerId < input.touchCount())
    return input.touches()[static_cast<size_t>(PointerId)].position;
  return input.pointerPosition();
}

}  // namespace rl
