#pragma once
// 4x4 matrices for drawing, column-major (m[column * 4 + row]) as OpenGL reads
// them. World and view matrices are in the engine's left-handed frame; only
// `toGlView` turns a view into OpenGL's right-handed eye space (camera looking
// down -Z), so the handedness changes in exactly one place.
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace rl {

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 identity() { return {}; }
  /// Translation * rotation * scale: the local-to-parent matrix of a transform.
  static Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);
  /// World-to-view of an eye at `position` turned by `rotation`, looking along
  /// its +Z (left-handed view space).
  static Mat4 view(Vec3 position, Quat rotation);
  /// OpenGL projection for a vertical field of view in degrees; eye looks down -Z.
  static Mat4 perspective(float fovYDegrees, float aspect, float near, float far);
  /// OpenGL orthographic projection of the box [l,r]x[b,t] between near and far (eye looks down -Z).
  static Mat4 orthographic(float l, float r, float b, float t, float near, float far);
  /// Left-handed view to OpenGL eye space: the z flip done at the last moment.
  static Mat4 toGlView(const Mat4& leftHandedView);

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;
  /// Affine point transform (w = 1, no divide).
  Vec3 transformPoint(Vec3 p) const;
  Vec3 transformDirection(Vec3 d) const;
  /// General inverse; the identity for a singular matrix.
  Mat4 inverse() const;
  /// Largest scale factor of the upper 3x3, for bounding spheres.
  float maxScale() const;
};

/// 3x3 matrix (column-major) for transforming normals.
struct Mat3 {
  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  /// Inverse transpose of the upper 3x3 of `model`: keeps normals
  /// perpendicular to surfaces under non-uniform scale.
  static Mat3 normalMatrix(const Mat4& model);
};

}  // namespace rl
