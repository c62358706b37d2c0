/*
 * Generates simple solids and a plane, all centred on the origin. Each generator hands a Builder
 * vertices with outward normals and then triangles in whatever corner order is handy, since the
 * Builder settles the winding. Where an edge should look sharp, the same position is added again
 * with another normal. The Data functions return the plain lists, and the Mesh functions run those
 * through Mesh::fromData under a fixed name.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"

namespace rl {

namespace {

// Collects vertices and triangles; every triangle is wound to face the side
// its vertex normals point to, so no generator has to get the order right.
class Builder {
 public:
  uint32_t vertex(Vec3 p, Vec3 n) {
    d_.positions.push_back(p);
    d_.normals.push_back(n.normalized());
    return static_cast<uint32_t>(d_.positions.size() - 1);
  }
  void triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& p = d_.positions;
    const auto& n = d_.normals;
    // The vertices must already have been added, with normals on the outer side, because both are
    // read back here to judge the facing.
    Vec3 face = cross(p[b] - p[a], p[c] - p[a]);
    // The limit applies to the squared cross product, so very small triangles go too: legs of
    // 0.0003 at a right angle give 8.1e-15 and are skipped.
    if (face.sqrLength() < 1e-14f) return;  // collapsed at a pole: draws nothing
    if (dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
    d_.indices.insert(d_.indices.end(), {a, b, c});
  }
  /// Flat quad from four corners in order around its edge.
  void quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n) {
    // The quad is split along the diagonal p0 to p2, so corners given out of order would make the
    // halves overlap. Its four vertices are its own, which keeps the shading flat.
    uint32_t a = vertex(p0, n), b = vertex(p1, n), c = vertex(p2, n), e = vertex(p3, n);
    triangle(a, b, c);
    triangle(a, c, e);
  }
  /// Joins two rows of `count` vertices starting at `top` and `bottom`.
  void strip(uint32_t top, uint32_t bottom, int count) {
    // The rows are not joined end to start: `count` vertices give count - 1 quads, and closing a
    // ring takes a repeated first vertex.
    for (int i = 0; i + 1 < count; ++i) {
      triangle(top + i, bottom + i, bottom + i + 1);
      triangle(top + i, bottom + i + 1, top + i + 1);
    }
  }
  // Moves the data out, so this has to be the last call on a Builder.
  MeshData take() { return std::move(d_); }

 private:
  MeshData d_;
};

// Angle 0 lies on +X and a quarter turn leads to +Z.
Vec3 around(float angle, float radius, float y) {
  return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// One ring of segments + 1 vertices (the seam is doubled so a strip closes)
// on a sphere-like surface: `theta` from the +Y pole, centre raised by `lift`.
uint32_t sphereRow(Builder& b, float radius, float theta, float lift, int segments) {
  uint32_t first = 0;
  for (int s = 0; s <= segments; ++s) {
    float phi = 2 * kPi * s / segments;
    Vec3 n = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    // n has unit length, so it serves both as the normal and, times the radius, as the offset from
    // the centre. The lift moves the position only.
    uint32_t v = b.vertex(n * radius + Vec3{0, lift, 0}, n);
    if (s == 0) first = v;
  }
  // Vertices are numbered in the order they are added, so the first index is enough for strip() to
  // find the whole row.
  return first;
}

// The disc gets its own centre and rim vertices with one flat normal; sharing the wall's rim would
// blur the light across the edge.
void cap(Builder& b, float radius, float y, Vec3 normal, int segments) {
  uint32_t centre = b.vertex({0, y, 0}, normal);
  uint32_t first = 0;
  for (int s = 0; s <= segments; ++s) {
    uint32_t v = b.vertex(around(2 * kPi * s / segments, radius, y), normal);
    if (s == 0) first = v;
  }
  for (int s = 0; s < segments; ++s) b.triangle(centre, first + s, first + s + 1);
}

}  // namespace

MeshData boxData(Vec3 size) {
  Builder b;
  Vec3 h = size * 0.5f;
  // Each face: outward axis n with two in-face axes u, v.
  const Vec3 axes[6][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                           {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                           {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
  for (const auto& f : axes) {
    // For size (2, 4, 6) the half size is (1, 2, 3). The +X face then has c = (1, 0, 0), u = (0,
    // 2, 0) and v = (0, 0, 3), so its corners are (1, ±2, ±3).
    Vec3 c = scale(f[0], h), u = scale(f[1], h), v = scale(f[2], h);
    b.quad(c - u - v, c + u - v, c + u + v, c - u + v, f[0]);
  }
  return b.take();
}

MeshData sphereData(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  // With a single ring the only rows would be the two poles, and nothing would have any area.
  rings = std::max(rings, 2);
  Builder b;
  uint32_t previous = sphereRow(b, radius, 0, 0, segments);
  for (int r = 1; r <= rings; ++r) {
    // Row 0 is the +Y pole and the last row the -Y pole. All vertices of a pole row share one
    // position, so one triangle of each quad there collapses and is skipped.
    uint32_t row = sphereRow(b, radius, kPi * r / rings, 0, segments);
    b.strip(previous, row, segments + 1);
    previous = row;
  }
  return b.take();
}

MeshData cylinderData(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Builder b;
  float h = height * 0.5f;
  uint32_t top = 0, bottom = 0;
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * s / segments;
    // Wall normals are horizontal and the same in both rows, so the wall shades as round while the
    // caps stay flat.
    Vec3 n = around(a, 1, 0);
    uint32_t v = b.vertex(around(a, radius, h), n);
    if (s == 0) top = v;
  }
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * s / segments;
    uint32_t v = b.vertex(around(a, radius, -h), around(a, 1, 0));
    if (s == 0) bottom = v;
  }
  b.strip(top, bottom, segments + 1);
  cap(b, radius, h, Vec3::up(), segments);
  cap(b, radius, -h, Vec3::down(), segments);
  return b.take();
}

MeshData capsuleData(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Builder b;
  // `height` includes both hemispheres: radius 0.5 and height 2 give a lift of 0.5. At a height of
  // twice the radius or less the lift is 0 and the shape is a sphere.
  float lift = std::max(height * 0.5f - radius, 0.f);
  int quarter = std::max(segments / 4, 2);  // rings per hemisphere
  uint32_t previous = sphereRow(b, radius, 0, lift, segments);
  for (int r = 1; r <= quarter; ++r) {
    uint32_t row = sphereRow(b, radius, kPi * 0.5f * r / quarter, lift, segments);
    b.strip(previous, row, segments + 1);
    previous = row;
  }
  // The two equator rows, one per hemisphere, bound the straight middle.
  for (int r = 0; r <= quarter; ++r) {
    uint32_t row = sphereRow(b, radius, kPi * 0.5f * (1 + float(r) / quarter), -lift, segments);
    b.strip(previous, row, segments + 1);
    previous = row;
  }
  return b.take();
}

MeshData planeData(Vec2 size) {
  Builder b;
  // The second component of `size` runs along Z. There is one face only, pointing up.
  float x = size.x * 0.5f, z = size.y * 0.5f;
  b.quad({-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, Vec3::up());
  return b.take();
}

MeshData rampData(Vec3 size) {
  Builder b;
  Vec3 h = size * 0.5f;
  // The incline rises towards +Z along (0, size.y, size.z), and this vector is perpendicular to
  // it: size (1, 3, 4) gives (0, 0.8, -0.6).
  Vec3 slope = Vec3{0, size.z, -size.y}.normalized();
  b.quad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, Vec3::down());
  b.quad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, slope);
  b.quad({-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, Vec3::forward());
  for (float side : {-1.f, 1.f}) {
    Vec3 n = {side, 0, 0};
    uint32_t a = b.vertex({side * h.x, -h.y, -h.z}, n);
    uint32_t c = b.vertex({side * h.x, -h.y, h.z}, n);
    uint32_t d = b.vertex({side * h.x, h.y, h.z}, n);
    // Both sides pass the same corner order although they face opposite ways; the Builder swaps it
    // where the normal calls for it.
    b.triangle(a, c, d);
  }
  return b.take();
}

MeshPtr boxMesh(Vec3 size) { return Mesh::fromData(boxData(size), "Box"); }
MeshPtr sphereMesh(float radius, int segments, int rings) {
  return Mesh::fromData(sphereData(radius, segments, rings), "Sphere");
}
MeshPtr cylinderMesh(float radius, float height, int segments) {
  return Mesh::fromData(cylinderData(radius, height, segments), "Cylinder");
}
MeshPtr capsuleMesh(float radius, float height, int segments) {
  return Mesh::fromData(capsuleData(radius, height, segments), "Capsule");
}
MeshPtr planeMesh(Vec2 size) { return Mesh::fromData(planeData(size), "Plane"); }
MeshPtr rampMesh(Vec3 size) { return Mesh::fromData(rampData(size), "Ramp"); }

}  // namespace rl
