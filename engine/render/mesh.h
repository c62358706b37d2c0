#pragma once
// Triangle meshes: immutable geometry shared by any number of renderers.
//
// Winding: a triangle (a, b, c) faces the side that cross(b - a, c - a) points
// to, which in the engine's left-handed frame means its corners run clockwise
// when seen from the front (the side that is drawn).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace rl {

class Log;

/// A run of indices drawn with one material slot of the renderer.
struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

/// Plain mesh data as authored or generated. `normals` may be left empty to
/// have smooth normals computed; `subMeshes` empty means one sub-mesh of all
/// indices.
struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<uint32_t> indices;
  std::vector<SubMesh> subMeshes;
};

class Mesh {
 public:
  /// Builds a mesh from data, repairing what cannot be drawn: triangles with
  /// an index out of range are dropped, a normal list of the wrong length is
  /// recomputed, sub-meshes outside the index list are clamped. Each repair is
  /// logged once to `log` when one is given.
  static std::shared_ptr<const Mesh> fromData(MeshData data, std::string name = {},
                                              Log* log = nullptr);

  const std::string& name() const { return name_; }
  const MeshData& data() const { return data_; }
  int subMeshCount() const { return static_cast<int>(data_.subMeshes.size()); }
  const SubMesh& subMesh(int i) const { return data_.subMeshes[i]; }
  /// Axis-aligned bounds in mesh space.
  Vec3 boundsMin() const { return min_; }
  Vec3 boundsMax() const { return max_; }
  Vec3 boundsCenter() const { return (min_ + max_) * 0.5f; }
  /// Radius of the sphere around boundsCenter() that holds every vertex.
  float boundsRadius() const { return radius_; }

 private:
  Mesh(MeshData data, std::string name);
  MeshData data_;
  std::string name_;
  Vec3 min_, max_;
  float radius_ = 0;
};

using MeshPtr = std::shared_ptr<const Mesh>;

/// Area-weighted smooth vertex normals of an indexed triangle list.
std::vector<Vec3> computeNormals(const std::vector<Vec3>& positions,
                                 const std::vector<uint32_t>& indices);

}  // namespace rl
