/*
 * Builds and combines the transforms that take points from object space to the screen. Matrices
 * are stored by column and multiply column vectors, so in a product the rightmost matrix applies
 * first. The projections expect a view space that looks down negative z, which toGlView() produces
 * from a view that looks along positive z. Inverses and normal matrices are derived from
 * cofactors.
 */
#include "engine/render/matrix.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/math/scalar.h"

namespace rl {

// Scales first, then rotates, then translates. The first three columns are the scaled axes after
// rotation, and the last one is the position.
Mat4 Mat4::trs(Vec3 p, Quat q, Vec3 s) {
  Vec3 ax = q * Vec3{s.x, 0, 0};
  Vec3 ay = q * Vec3{0, s.y, 0};
  Vec3 az = q * Vec3{0, 0, s.z};
  Mat4 r;
  r.m[0] = ax.x, r.m[1] = ax.y, r.m[2] = ax.z, r.m[3] = 0;
  r.m[4] = ay.x, r.m[5] = ay.y, r.m[6] = ay.z, r.m[7] = 0;
  r.m[8] = az.x, r.m[9] = az.y, r.m[10] = az.z, r.m[11] = 0;
  r.m[12] = p.x, r.m[13] = p.y, r.m[14] = p.z, r.m[15] = 1;
  return r;
}

Mat4 Mat4::view(Vec3 position, Quat rotation) {
  // Inverse of a rigid transform: transpose the rotation, rotate the translation back.
  Quat inv = rotation.normalized().inverse();
  Mat4 r = trs({0, 0, 0}, inv, {1, 1, 1});
  // Makes the camera's own position land on the origin: at (0, 0, 5) without rotation, t is (0, 0,
  // -5).
  Vec3 t = inv * (-position);
  r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
  return r;
}

// The angle is in degrees and spans the full height; 90 gives t = 1. Both planes are positive
// distances and must differ. Depth runs from -1 to 1: with n = 1 and f = 3, the z row holds -2 and
// -3, so z = -1 gives -1 / 1 and z = -3 gives 3 / 3.
Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
  float t = 1.f / std::tan(fovY * kDeg2Rad * 0.5f);
  Mat4 r;
  std::fill(std::begin(r.m), std::end(r.m), 0.f);
  r.at(0, 0) = t / aspect;
  r.at(1, 1) = t;
  r.at(2, 2) = (f + n) / (n - f);
  r.at(2, 3) = 2 * f * n / (n - f);
  // Puts -z into w, which makes the later division by w shrink distant things.
  r.at(3, 2) = -1;
  return r;
}

// Maps the box onto -1..1 on each axis; with l = 0 and r = 10, x = 10 gives 2 - 1 = 1. Each pair
// of bounds must differ. Only six entries are written, so the rest must already be those of an
// identity matrix.
Mat4 Mat4::orthographic(float l, float r, float b, float t, float n, float f) {
  Mat4 o;
  o.at(0, 0) = 2 / (r - l);
  o.at(1, 1) = 2 / (t - b);
  o.at(2, 2) = -2 / (f - n);
  o.at(0, 3) = -(r + l) / (r - l);
  o.at(1, 3) = -(t + b) / (t - b);
  o.at(2, 3) = -(f + n) / (f - n);
  return o;
}

Mat4 Mat4::toGlView(const Mat4& v) {
  Mat4 r = v;
  // Negating the z row turns a point 5 units ahead from z = 5 into z = -5 and leaves x and y
  // alone.
  for (int c = 0; c < 4; ++c) r.at(2, c) = -v.at(2, c);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
          m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
          m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
          m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

// Drops w without dividing by it, so this suits affine matrices; projected points need the Vec4
// product and a division.
Vec3 Mat4::transformPoint(Vec3 p) const {
  Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
  return {r.x, r.y, r.z};
}

// With w = 0 the translation has no effect. Scale still applies, so the result may not have unit
// length.
Vec3 Mat4::transformDirection(Vec3 d) const {
  Vec4 r = *this * Vec4{d.x, d.y, d.z, 0};
  return {r.x, r.y, r.z};
}

Mat4 Mat4::inverse() const {
  // Cofactor expansion (the classic 4x4 adjugate), column-major.
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
           a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
           a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
           a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
           a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
            a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] +
           a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
           a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
            a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
            a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
           a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] +
           a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] -
            a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] +
            a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Reuses the cofactors already computed: the first column of the matrix times the first row of
  // the adjugate.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // A matrix that cannot be inverted, such as one with a zero scale, yields identity instead of a
  // division by zero. The limit is absolute: a uniform scale of 1e-7 has a determinant of 1e-21
  // and also counts as singular.
  if (std::abs(det) < 1e-20f) return identity();
  Mat4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

// Measures the three axis columns, so a scale of (2, -3, 1) gives 3. Translation plays no part.
float Mat4::maxScale() const {
  float sx = Vec3{m[0], m[1], m[2]}.length();
  float sy = Vec3{m[4], m[5], m[6]}.length();
  float sz = Vec3{m[8], m[9], m[10]}.length();
  return std::max({sx, sy, sz});
}

// Keeps normals perpendicular under uneven scale. For a scale of (2, 1, 1) the cofactors are (1,
// 2, 2), so the normal (1, 1, 0) becomes (1, 2, 0), which is still at right angles to the
// stretched surface direction (2, -1, 0).
Mat3 Mat3::normalMatrix(const Mat4& model) {
  // The inverse transpose of A is its cofactor matrix divided by det(A); the
  // division is dropped because the shader renormalises; only its sign is
  // kept, so mirrored objects keep outward normals.
  auto a = [&](int r, int c) { return model.at(r, c); };
  Mat3 n;
  auto set = [&](int r, int c, float v) { n.m[c * 3 + r] = v; };
  set(0, 0, a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1));
  set(0, 1, a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2));
  set(0, 2, a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
  set(1, 0, a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2));
  set(1, 1, a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0));
  set(1, 2, a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1));
  set(2, 0, a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1));
  set(2, 1, a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2));
  set(2, 2, a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0));
  float det = a(0, 0) * n.m[0] + a(0, 1) * n.m[3] + a(0, 2) * n.m[6];
  // A mirror of (-1, 1, 1) has cofactors (1, -1, -1) and determinant -1; negating them gives (-1,
  // 1, 1).
  if (det < 0)
    for (float& v : n.m) v = -v;
  return n;
}

}  // namespace rl
