#pragma once
// Combines placed pieces of mesh data into one mesh whose sub-meshes are
// material slots: a bike's rear piece can be a box body in slot 0 and a small
// lamp in slot 1, so MeshRenderer material 1 lights the lamp alone.
#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/render/mesh.h"

namespace rl {

class MeshBuilder {
 public:
  /// Adds `part`, scaled, then rotated, then moved, to material slot `slot` (>= 0).
  MeshBuilder& add(const MeshData& part, int slot = 0, Vec3 position = {}, Quat rotation = {},
                   Vec3 scale = {1, 1, 1});
  /// Sub-mesh i holds slot i's triangles; a slot with none is an empty sub-mesh.
  MeshData data() const;
  MeshPtr build(std::string name = {}) const;

 private:
  std::vector<Vec3> positions_, normals_;
  std::vector<std::vector<uint32_t>> slots_;
};

}  // namespace rl
