#pragma once
// Whether a number a peer sent can be taken at all. Floats travel as their raw
// bits, so a peer can send NaN, infinities or values no object in the world can
// have; those are refused before anything is applied or passed on. The bound is
// far beyond every replicated quantity of the game (positions in the city, angles,
// speeds, colours), so an honest peer never comes near it.
#include <cmath>

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/net/transform_state.h"

namespace rl {

/// Largest magnitude a replicated float may have: 100 km, or 100000 of any unit.
inline constexpr float kMaxReplicatedMagnitude = 1.0e5f;

inline bool isPlausible(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxReplicatedMagnitude; }
inline bool isPlausible(Vec2 v) { return isPlausible(v.x) && isPlausible(v.y); }
inline bool isPlausible(Vec3 v) { return isPlausible(v.x) && isPlausible(v.y) && isPlausible(v.z); }
inline bool isPlausible(Color c) { return isPlausible(c.r) && isPlausible(c.g) && isPlausible(c.b) && isPlausible(c.a); }
/// A rotation must be close to unit length: a zero or huge quaternion turns into NaN when interpolated.
inline bool isPlausible(Quat q) {
  if (!isPlausible(q.x) || !isPlausible(q.y) || !isPlausible(q.z) || !isPlausible(q.w)) return false;
  const float norm2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  return norm2 > 0.5f && norm2 < 2.f;
}
inline bool isPlausible(const TransformState& s) { return isPlausible(s.position) && isPlausible(s.rotation); }

/// Types without floats are plausible whenever they decode; types with floats add an overload.
template <class T>
bool isPlausible(const T&) {
  return true;
}

}  // namespace rl
