/*
 * Turns a phase in seconds into a sine-shaped rotation about one axis, or none when the period is
 * not positive.
 */
#include "engine/anim/breathing.h"

#include <cmath>

#include "engine/math/scalar.h"

namespace rl {

Quat Breathing::rotationAt(double phaseSeconds) const {
  if (periodSeconds <= 0) return Quat::identity();
  const double cycles = phaseSeconds / periodSeconds;
  // At 5 s with a 4 s period, cycles is 1.25 and its fraction 0.25 gives the full amplitude.
  const float s = static_cast<float>(std::sin(2.0 * kPi * (cycles - std::floor(cycles))));
  return Quat::angleAxis(amplitudeDegrees * s, axis);
}

}  // namespace rl
