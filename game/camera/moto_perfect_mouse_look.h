#pragma once
// MotoPerfectMouseLook: lets pointer motion turn the main camera.
//
// The pointer's motion ("Mouse X", "Mouse Y") is scaled, smoothed and summed
// into an absolute turn that is applied on top of the camera's resting
// direction: pitch about the resting right axis, then heading about the world
// up axis. While it turns the view, `movement` is true and the follow camera
// keeps the heading it gets from here.
//
// With autoRotate on, a frame whose smoothed motion is negligible ends the
// turn: the resting direction becomes wherever the camera now points, the sum
// starts again from zero and `movement` goes false, so the follow camera
// swings back behind its target. With autoRotate off, `movement` is true from
// the first frame on.
#include "engine/core/behaviour.h"
#include "engine/math/vector.h"

namespace rl {

class MotoPerfectMouseLook : public Behaviour {
 public:
  // ---- authored ---------------------------------------------------------------------------------
  /// Range of the turn in degrees (x heading, y pitch); 360 or more leaves it free.
  Vec2 clampInDegrees{360, 180};
  Vec2 sensitivity{2, 2};
  /// Frames, roughly, that the motion takes to be felt in full.
  Vec2 smoothing{3, 3};
  bool autoRotate = false;

  // ---- state --------------------------------------------------------------------------------------
  /// The resting direction: Euler x and y in degrees.
  Vec2 targetDirection;
  /// The look is turning the view (read by the follow camera).
  bool movement = false;

  void start() override;
  void lateUpdate() override;

  /// The accumulated turn in degrees (heading, pitch).
  Vec2 mouseAbsolute() const { return _mouseAbsolute; }

 private:
  Vec2 smoothedMotion() const;
  void restAtCurrentDirection();
  void clampTurn();
  void applyTurn();

  Vec2 _mouseAbsolute;
  Vec2 _smoothMouse;
};

}  // namespace rl
