/*
 * Stateless angle helpers, in degrees, working on body rotations alone.
 */
#include "game/rider/crash/crash_angles.h"

#include <algorithm>
#include <cmath>

namespace rl {

float noseAngle(Quat bodyRotation) {
  const Vec3 forward = bodyRotation * Vec3::forward();
  const Vec3 headingForward = Quat::fromEuler(0, bodyRotation.eulerAngles().y, 0) * Vec3::forward();
  return angleBetween(forward, headingForward);
}

float turnAngle(Quat a, Quat b) {
  // q and -q are the same rotation, hence the abs; the min keeps rounding from pushing acos out of
  // its domain.
  const float alignment = std::min(std::abs(dot(a, b)), 1.f);
  // This cutoff is a turn of about 0.16 degrees.
  if (alignment > 0.999999f) return 0;
  constexpr float kDegreesPerRadian = 57.29577951308232f;
  return 2.f * std::acos(alignment) * kDegreesPerRadian;
}

}  // namespace rl
