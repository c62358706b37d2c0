#pragma once
// Comparisons for the math tests: vectors component-wise, rotations as
// rotations (q and -q are the same rotation).
#include <gtest/gtest.h>

#include <ostream>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace rl {

inline std::ostream& operator<<(std::ostream& os, Vec3 v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, Quat q) {
  return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

inline testing::AssertionResult vecNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  Vec3 d = actual - expected;
  if (std::abs(d.x) <= tolerance && std::abs(d.y) <= tolerance && std::abs(d.z) <= tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << actual << " is not within " << tolerance << " of "
                                     << expected;
}

/// Same rotation within `degrees`, whatever the quaternions' signs.
inline testing::AssertionResult sameRotation(Quat actual, Quat expected, float degrees = 0.01f) {
  float angle = angleBetween(actual, expected);
  if (angle <= degrees) return testing::AssertionSuccess();
  return testing::AssertionFailure() << actual << " is " << angle << " degrees away from "
                                     << expected;
}

/// Angles compared on the circle, so 359.9999 and 0 count as equal.
inline testing::AssertionResult anglesNear(Vec3 actual, Vec3 expected, float degrees = 0.01f) {
  auto off = [](float a, float b) {
    float d = std::fmod(std::abs(a - b), 360.f);
    return std::min(d, 360.f - d);
  };
  if (off(actual.x, expected.x) <= degrees && off(actual.y, expected.y) <= degrees &&
      off(actual.z, expected.z) <= degrees)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << actual << " is not within " << degrees << " degrees of "
                                     << expected;
}

}  // namespace rl
