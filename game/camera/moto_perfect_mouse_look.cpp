/*
 * Turns pointer motion into a camera rotation rebuilt each frame from a resting direction plus a
 * running sum. Motion is smoothed, added to the sum, then either discarded as rest or clamped and
 * applied.
 */
#include "game/camera/moto_perfect_mouse_look.h"

#include "engine/core/game.h"
#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"

namespace rl {

namespace {
constexpr float kStillMotion = 1e-10f;  // squared smoothed motion below which the pointer rests
constexpr float kFullTurn = 360;
}  // namespace

void MotoPerfectMouseLook::start() {
  Vec3 euler = transform().localEulerAngles();
  targetDirection = {euler.x, euler.y};
}

void MotoPerfectMouseLook::lateUpdate() {
  _smoothMouse = smoothedMotion();
  _mouseAbsolute = _mouseAbsolute + _smoothMouse;
  // Smoothed motion fades gradually, so rest comes some frames after the pointer stops: about 30
  // from a value of 2 at smoothing 3.
  bool still = _smoothMouse.x * _smoothMouse.x + _smoothMouse.y * _smoothMouse.y < kStillMotion;
  if (still && autoRotate) {
    restAtCurrentDirection();
    return;
  }
  movement = true;
  clampTurn();
  applyTurn();
}

Vec2 MotoPerfectMouseLook::smoothedMotion() const {
  const Input& input = game().input();
  Vec2 d{input.axis("Mouse X") * sensitivity.x * smoothing.x,
         input.axis("Mouse Y") * sensitivity.y * smoothing.y};
  // Smoothing must not be zero. With an axis value of 1, sensitivity 2 and smoothing 3, the target
  // is 6 and the result goes 2, 3.33 and on towards 6.
  return {lerp(_smoothMouse.x, d.x, 1 / smoothing.x), lerp(_smoothMouse.y, d.y, 1 / smoothing.y)};
}

void MotoPerfectMouseLook::restAtCurrentDirection() {
  Vec3 euler = transform().localEulerAngles();
  targetDirection = {euler.x, euler.y};
  _mouseAbsolute = {};
  movement = false;
}

void MotoPerfectMouseLook::clampTurn() {
  if (clampInDegrees.x < kFullTurn)
    _mouseAbsolute.x = clamp(_mouseAbsolute.x, -clampInDegrees.x / 2, clampInDegrees.x / 2);
  if (clampInDegrees.y < kFullTurn)
    _mouseAbsolute.y = clamp(_mouseAbsolute.y, -clampInDegrees.y / 2, clampInDegrees.y / 2);
}

void MotoPerfectMouseLook::applyTurn() {
  Quat resting = Quat::fromEuler(targetDirection.x, targetDirection.y, 0);
  Quat pitched = Quat::angleAxis(-_mouseAbsolute.y, resting * Vec3::right()) * resting;
  transform().setLocalRotation(pitched);
  // Reads the transform, so the pitch must already be set; turning about this axis on the right
  // equals turning about world up.
  Vec3 upInOwnFrame = transform().inverseTransformDirection(Vec3::up());
  transform().setLocalRotation(pitched * Quat::angleAxis(_mouseAbsolute.x, upInOwnFrame));
}

}  // namespace rl
