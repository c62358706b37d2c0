/*
 * Smooths a value towards a target by one damped-spring step per call, with the caller's velocity
 * as the only state between calls.
 */
#include "engine/math/scalar.h"

namespace rl {

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x): at x = 1 it gives 1 / 2.715 = 0.3683 against 0.3679.
  float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  change = clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // Do not overshoot: stop at the target with no velocity left.
  if ((originalTarget - current > 0) == (result > originalTarget)) {
    result = originalTarget;
    velocity = dt > 0 ? (result - originalTarget) / dt : 0.f;
  }
  return result;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed) {
  // From 350 to 10 the difference is +20, so the target becomes 370; results may leave [0, 360).
  target = current + deltaAngle(current, target);
  return smoothDamp(current, target, velocity, smoothTime, dt, maxSpeed);
}

}  // namespace rl
