#include "engine/math/quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/scalar.h"

namespace rl {

namespace {
constexpr float kDeg = std::numbers::pi_v<float> / 180.f;

// Below this cosine of the pitch (about 0.006 degrees from straight up or
// down) yaw and roll can no longer be told apart in float precision.
constexpr float kGimbalLockCosPitch = 1e-4f;
}  // namespace

Quat Quat::angleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.normalized();
  if (n.sqrLength() == 0) return identity();
  float h = degrees * kDeg * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::fromEuler(float xDeg, float yDeg, float zDeg) {
  return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) *
         angleAxis(zDeg, Vec3::forward());
}

Quat Quat::normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  return l < 1e-12f ? identity() : Quat{x / l, y / l, z / l, w / l};
}

Vec3 Quat::eulerAngles() const {
  // Rotation matrix entries of M = Ry * Rx * Rz that the angles are read from.
  Quat q = normalized();
  float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float m02 = 2 * (q.x * q.z + q.w * q.y);
  float m10 = 2 * (q.x * q.y + q.w * q.z);
  float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float m12 = 2 * (q.y * q.z - q.w * q.x);
  float m20 = 2 * (q.x * q.z - q.w * q.y);
  float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);

  // cos(pitch) from the two entries it scales keeps full precision near
  // +-90 degrees, where asin(-m12) would lose it.
  float cosPitch = std::sqrt(m02 * m02 + m22 * m22);
  float pitch = std::atan2(-m12, cosPitch);
  float yaw, roll;
  if (cosPitch > kGimbalLockCosPitch) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Gimbal lock: roll and yaw turn about the same axis; keep it all in yaw.
    yaw = std::atan2(-m20, m00);
    roll = 0;
  }
  return {wrapAngle360(pitch / kDeg), wrapAngle360(yaw / kDeg), wrapAngle360(roll / kDeg)};
}

void Quat::toAngleAxis(float& degrees, Vec3& axis) const {
  Quat q = normalized();
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  float s = std::sqrt(std::max(0.f, 1 - q.w * q.w));
  degrees = 2 * std::acos(std::clamp(q.w, -1.f, 1.f)) / kDeg;
  axis = s < 1e-6f ? Vec3::right() : Vec3{q.x / s, q.y / s, q.z / s};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.sqrLength() == 0) return identity();
  Vec3 r = cross(up, f).normalized();
  if (r.sqrLength() == 0) {
    // up parallel to forward: pick any perpendicular right axis.
    r = cross(std::abs(f.y) < 0.9f ? Vec3::up() : Vec3::right(), f).normalized();
  }
  Vec3 u = cross(f, r);
  // Columns of the rotation matrix are r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1 + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1 + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1 + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quat Quat::fromTo(Vec3 from, Vec3 to) {
  Vec3 a = from.normalized(), b = to.normalized();
  if (a.sqrLength() == 0 || b.sqrLength() == 0) return identity();
  float d = dot(a, b);
  if (d < -0.999999f) {
    Vec3 axis = cross(Vec3::right(), a);
    if (axis.sqrLength() < 1e-6f) axis = cross(Vec3::up(), a);
    return angleAxis(180, axis);
  }
  Vec3 c = cross(a, b);
  return Quat{c.x, c.y, c.z, 1 + d}.normalized();
}

float angleBetween(Quat a, Quat b) {
  // Half-angle from the relative rotation's vector and scalar parts: atan2 stays
  // precise for tiny angles, where acos of a dot product near 1 reads them as 0.
  Quat r = a.normalized().inverse() * b.normalized();
  float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2 * std::atan2(s, std::abs(r.w)) / kDeg;
}

Quat lerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
              a.w + (b.w - a.w) * t}
      .normalized();
}

Quat slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  float d = dot(a, b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) return lerp(a, b, t);
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .normalized();
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = angleBetween(from, to);
  if (angle == 0) return to;
  return slerp(from, to, std::min(1.f, maxDegrees / angle));
}

float angleBetween(Vec3 a, Vec3 b) {
  float l = std::sqrt(a.sqrLength() * b.sqrLength());
  if (l < 1e-15f) return 0;
  return std::acos(std::clamp(dot(a, b) / l, -1.f, 1.f)) / kDeg;
}

float signedAngle(Vec3 a, Vec3 b, Vec3 axis) {
  float angle = angleBetween(a, b);
  return dot(axis, cross(a, b)) < 0 ? -angle : angle;
}

}  // namespace rl
