#pragma once
// TouchField: a screen area that measures how far the finger that pressed it
// moves each frame, for turning a camera by dragging.
//
// Press and release come from the area's widget (a UiElement on the same
// object, when there is one) or from direct calls. While pressed, each frame
// reads touch number PointerId, or the mouse when that touch no longer exists
// (a touch that ended, or the mouse's own id), and reports its motion since
// the previous frame in TouchDist; otherwise TouchDist is zero.
#include "engine/core/behaviour.h"
#include "engine/math/vector.h"
#include "engine/ui/pointer_event.h"

namespace rl {

class TouchField : public Behaviour {
 public:
  /// Pixels moved since the previous frame; +x to the right, +y up the screen.
  Vec2 TouchDist;
  /// The last position read, screen pixels (y down).
  Vec2 PointerOld;
  /// The pointer that pressed the area.
  int PointerId = 0;
  bool Pressed = false;

  void start() override;
  void update() override;

  void OnPointerDown(const PointerEvent& event);
  void OnPointerUp(const PointerEvent& event);

 private:
  Vec2 pressingPointerPosition() const;
};

}  // namespace rl
