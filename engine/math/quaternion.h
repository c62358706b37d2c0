#pragma once
// Rotations as unit quaternions, in the engine's left-handed frame.
//
// Euler triples are in degrees and compose roll about Z first, then pitch
// about X, then yaw about Y: fromEuler(x, y, z) == yaw(y) * pitch(x) * roll(z).
// Read back, each angle lies in [0, 360).
#include "engine/math/vector.h"

namespace rl {

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat identity() { return {0, 0, 0, 1}; }
  /// Rotation of `degrees` about `axis` (need not be unit length).
  static Quat angleAxis(float degrees, Vec3 axis);
  /// Euler angles in degrees, composed Z, then X, then Y.
  static Quat fromEuler(float xDeg, float yDeg, float zDeg);
  static Quat fromEuler(Vec3 deg) { return fromEuler(deg.x, deg.y, deg.z); }
  /// Rotation whose +Z looks along `forward` and whose +Y is as close to `up`
  /// as possible. A zero forward gives the identity.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
  /// Shortest rotation that turns direction `from` onto direction `to`.
  static Quat fromTo(Vec3 from, Vec3 to);

  /// Euler angles in degrees, each in [0, 360). Near pitch ±90 the roll is
  /// folded into the yaw and read back as 0.
  Vec3 eulerAngles() const;
  /// Angle in degrees (0..180) and unit axis of this rotation.
  void toAngleAxis(float& degrees, Vec3& axis) const;

  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const;

  constexpr Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  /// Rotates a vector.
  constexpr Vec3 operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.f;
    return v + t * w + cross(u, t);
  }
  constexpr bool operator==(const Quat&) const = default;
};

constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
/// Angle in degrees between two rotations (0..180).
float angleBetween(Quat a, Quat b);
/// Normalised linear blend, t clamped to 0..1, along the shorter arc.
Quat lerp(Quat a, Quat b, float t);
/// Spherical blend, t clamped to 0..1, along the shorter arc.
Quat slerp(Quat a, Quat b, float t);
/// Turns `from` towards `to` by at most `maxDegrees`.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);

}  // namespace rl
