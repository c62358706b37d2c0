/*
 * Turns loose vertex and index lists into a Mesh whose data no longer changes. fromData clamps the
 * sub-mesh ranges, then drops bad triangles, then fills in missing normals, and each step leans on
 * the one before: the filter reads indices through the ranges, and computeNormals reads positions
 * through the indices, both without checks of their own. The constructor measures the bounds last,
 * from the finished vertex list.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"

namespace rl {

namespace {

void report(Log* log, const std::string& name, std::string_view what) {
  if (log) log->error("mesh '" + name + "': " + std::string(what));
}

// Drops triangles that name a vertex that does not exist, keeping sub-mesh
// ranges pointing at the same surviving triangles. Runs after clampSubMeshes,
// so every range lies inside the index list.
bool dropBadTriangles(MeshData& d) {
  uint32_t vertexCount = static_cast<uint32_t>(d.positions.size());
  std::vector<uint32_t> kept;
  kept.reserve(d.indices.size());
  bool dropped = false;
  for (SubMesh& sm : d.subMeshes) {
    // Each range is rewritten to where its survivors land in `kept`. With ranges {0, 6} and {6, 3}
    // and the second triangle bad, they become {0, 3} and {3, 3}. Indices that no range covers are
    // not copied at all.
    uint32_t first = static_cast<uint32_t>(kept.size());
    uint32_t end = sm.firstIndex + sm.indexCount;
    for (uint32_t i = sm.firstIndex; i + 3 <= end; i += 3) {
      uint32_t a = d.indices[i], b = d.indices[i + 1], c = d.indices[i + 2];
      if (a < vertexCount && b < vertexCount && c < vertexCount) {
        kept.insert(kept.end(), {a, b, c});
      } else {
        dropped = true;
      }
    }
    sm = {first, static_cast<uint32_t>(kept.size()) - first};
  }
  d.indices = std::move(kept);
  return dropped;
}

// Clamps sub-mesh ranges into the index list and to whole triangles.
bool clampSubMeshes(MeshData& d) {
  uint32_t n = static_cast<uint32_t>(d.indices.size());
  // Eight indices give the single range {0, 6}; the two left over are cut off without a report.
  if (d.subMeshes.empty()) {
    d.subMeshes.push_back({0, n - n % 3});
    return false;
  }
  bool clamped = false;
  for (SubMesh& sm : d.subMeshes) {
    SubMesh fixed;
    fixed.firstIndex = std::min(sm.firstIndex, n);
    // The start is clamped first so that this subtraction cannot wrap below zero. With n = 12, the
    // range {9, 7} becomes {9, 3}.
    fixed.indexCount = std::min(sm.indexCount, n - fixed.firstIndex);
    fixed.indexCount -= fixed.indexCount % 3;
    if (fixed.firstIndex != sm.firstIndex || fixed.indexCount != sm.indexCount) clamped = true;
    sm = fixed;
  }
  return clamped;
}

}  // namespace

// Indices are not checked here, so each one used must be below positions.size().
std::vector<Vec3> computeNormals(const std::vector<Vec3>& positions,
                                 const std::vector<uint32_t>& indices) {
  std::vector<Vec3> normals(positions.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
    Vec3 n = cross(b - a, c - a);  // length is twice the area: the weight
    for (int k = 0; k < 3; ++k) normals[indices[i + k]] += n;
  }
  for (Vec3& n : normals) {
    n = n.normalized();
    // A vertex that no triangle uses has a zero sum and so no direction of its own; it gets up
    // instead.
    if (n.sqrLength() == 0) n = Vec3::up();
  }
  return normals;
}

std::shared_ptr<const Mesh> Mesh::fromData(MeshData data, std::string name, Log* log) {
  if (clampSubMeshes(data)) report(log, name, "sub-mesh range outside the index list, clamped");
  if (dropBadTriangles(data)) report(log, name, "triangles with indices out of range dropped");
  if (data.normals.size() != data.positions.size()) {
    if (!data.normals.empty()) report(log, name, "normal count differs from vertex count, recomputed");
    data.normals = computeNormals(data.positions, data.indices);
  }
  return std::shared_ptr<const Mesh>(new Mesh(std::move(data), std::move(name)));
}

Mesh::Mesh(MeshData data, std::string name) : data_(std::move(data)), name_(std::move(name)) {
  // front() needs at least one vertex; an empty mesh keeps its default bounds and a radius of 0.
  if (data_.positions.empty()) return;
  min_ = max_ = data_.positions.front();
  for (Vec3 p : data_.positions) {
    min_ = {std::min(min_.x, p.x), std::min(min_.y, p.y), std::min(min_.z, p.z)};
    max_ = {std::max(max_.x, p.x), std::max(max_.y, p.y), std::max(max_.z, p.z)};
  }
  // The centre comes from min_ and max_, so the radius needs a second pass after the box is final.
  Vec3 c = boundsCenter();
  for (Vec3 p : data_.positions) radius_ = std::max(radius_, distance(p, c));
}

}  // namespace rl
