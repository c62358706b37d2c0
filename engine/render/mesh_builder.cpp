/*
 * Merges placed parts into one vertex list and one index list per material slot. add() bakes the
 * placement into the vertices, and data() lays the slots' lists end to end. data() and build()
 * work on copies, so more parts can be added afterwards.
 */
#include "engine/render/mesh_builder.h"

#include <cassert>

#include "engine/render/matrix.h"

namespace rl {

MeshBuilder& MeshBuilder::add(const MeshData& part, int slot, Vec3 position, Quat rotation,
                              Vec3 scale) {
  assert(slot >= 0);
  // Filling slot 2 first creates slots 0 and 1 empty, which keeps sub-mesh numbers equal to slot
  // numbers.
  if (static_cast<size_t>(slot) >= slots_.size()) slots_.resize(slot + 1);
  Mat4 m = Mat4::trs(position, rotation, scale);
  Mat3 nm = Mat3::normalMatrix(m);
  // A part's indices count from its own first vertex. With 24 vertices already stored, its index 2
  // becomes 26.
  auto base = static_cast<uint32_t>(positions_.size());
  std::vector<Vec3> partNormals =
      part.normals.size() == part.positions.size() ? part.normals
                                                   : computeNormals(part.positions, part.indices);
  for (size_t i = 0; i < part.positions.size(); ++i) {
    positions_.push_back(m.transformPoint(part.positions[i]));
    Vec3 n = partNormals[i];
    normals_.push_back(Vec3{nm.m[0] * n.x + nm.m[3] * n.y + nm.m[6] * n.z,
                            nm.m[1] * n.x + nm.m[4] * n.y + nm.m[7] * n.z,
                            nm.m[2] * n.x + nm.m[5] * n.y + nm.m[8] * n.z}
                           .normalized());
  }
  // A mirroring scale turns every triangle inside out; swapping two corners
  // keeps the drawn side outside.
  bool mirrored = scale.x * scale.y * scale.z < 0;
  std::vector<uint32_t>& out = slots_[slot];
  for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    uint32_t a = part.indices[i], b = part.indices[i + 1], c = part.indices[i + 2];
    assert(a < part.positions.size() && b < part.positions.size() && c < part.positions.size());
    // Scale (-1, 1, 1) mirrors; (-1, -1, 1) is only a half turn, its product is positive and the
    // order stays.
    if (mirrored) std::swap(b, c);
    out.insert(out.end(), {base + a, base + b, base + c});
  }
  return *this;
}

MeshData MeshBuilder::data() const {
  MeshData d;
  d.positions = positions_;
  d.normals = normals_;
  for (const auto& slot : slots_) {
    // The range must be recorded before the append, while the size of d.indices is still this
    // slot's start.
    d.subMeshes.push_back({static_cast<uint32_t>(d.indices.size()), static_cast<uint32_t>(slot.size())});
    d.indices.insert(d.indices.end(), slot.begin(), slot.end());
  }
  return d;
}

MeshPtr MeshBuilder::build(std::string name) const { return Mesh::fromData(data(), std::move(name)); }

}  // namespace rl
