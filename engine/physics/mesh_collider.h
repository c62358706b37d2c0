#pragma once
// A static triangle mesh: ground, roads, buildings. It never moves with a body;
// put it on an object without a RigidBody above it (a MeshCollider under a
// body is logged once and left out).
//
// Triangles collide from both sides. Many colliders may share one mesh.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/collider.h"

class btTriangleIndexVertexArray;

namespace rl {

struct TriangleMesh {
  std::vector<Vec3> vertices;
  /// Three vertex indices per triangle.
  std::vector<uint32_t> indices;

  /// A flat rectangle of 2 triangles in the object's xz plane, centred on the origin, facing +y.
  static std::shared_ptr<TriangleMesh> quad(float sizeX, float sizeZ);
  /// A regular grid of (cellsX × cellsZ) cells whose vertex heights come from `height(x, z)`.
  template <class F>
  static std::shared_ptr<TriangleMesh> grid(int cellsX, int cellsZ, float cellSize, F&& height);
};

class MeshCollider : public Collider {
 public:
  MeshCollider();
  ~MeshCollider() override;

  const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
  void setMesh(std::shared_ptr<const TriangleMesh> mesh);

 protected:
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
  bool staticOnly() const override { return true; }

 private:
  std::shared_ptr<const TriangleMesh> mesh_;
  // Bullet's view of the mesh; rebuilt with the shape, which keeps pointers into it.
  mutable std::unique_ptr<btTriangleIndexVertexArray> bulletMesh_;
};

template <class F>
std::shared_ptr<TriangleMesh> TriangleMesh::grid(int cellsX, int cellsZ, float cellSize, F&& height) {
  auto mesh = std::make_shared<TriangleMesh>();
  const float x0 = -0.5f * cellsX * cellSize, z0 = -0.5f * cellsZ * cellSize;
  for (int j = 0; j <= cellsZ; ++j)
    for (int i = 0; i <= cellsX; ++i) {
      float x = x0 + i * cellSize, z = z0 + j * cellSize;
      mesh->vertices.push_back({x, height(x, z), z});
    }
  auto at = [cellsX](int i, int j) { return static_cast<uint32_t>(j * (cellsX + 1) + i); };
  for (int j = 0; j < cellsZ; ++j)
    for (int i = 0; i < cellsX; ++i) {
      // Counter-clockwise seen from above (+y), in Bullet's sense.
      mesh->indices.insert(mesh->indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1)});
      mesh->indices.insert(mesh->indices.end(), {at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    }
  return mesh;
}

}  // namespace rl
