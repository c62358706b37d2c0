#pragma once
// Scalar helpers: clamping, blending, angle arithmetic and smoothing.
#include <algorithm>
#include <cmath>

namespace rl {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;

constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float clamp01(float v) { return clamp(v, 0.f, 1.f); }
/// Linear blend with t clamped to 0..1.
constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where v lies between a and b, clamped to 0..1; 0 when a == b.
constexpr float inverseLerp(float a, float b, float v) {
  return a == b ? 0.f : clamp01((v - a) / (b - a));
}
/// Moves current towards target by at most maxDelta, never past it.
constexpr float moveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
/// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline float roundHalfEven(float v) { return std::nearbyint(v); }
inline int roundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
/// Shortest signed difference target - current in degrees, in (-180, 180].
inline float deltaAngle(float current, float target) {
  float d = std::fmod(target - current, 360.f);
  if (d < 0) d += 360.f;
  if (d > 180.f) d -= 360.f;
  return d;
}
/// Wraps degrees into [0, 360).
inline float wrapAngle360(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0) r += 360.f;
  return r >= 360.f ? 0.f : r;
}
/// Wraps degrees into (-180, 180].
inline float wrapAngle180(float deg) { return deltaAngle(0.f, deg); }
inline float sign(float v) { return v >= 0 ? 1.f : -1.f; }

/// Critically damped spring towards target. `velocity` is carried between
/// calls by the caller; `smoothTime` is roughly the time to reach the target;
/// the speed is capped at maxSpeed. Never overshoots the target.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = INFINITY);
/// smoothDamp for angles in degrees: takes the shorter way round.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed = INFINITY);

}  // namespace rl
