/*
 * Turns a shared TriangleMesh into a Bullet triangle mesh shape with its own bounding volume tree.
 * Bullet reads the vertices and indices in place, so the collider holds on to both the mesh and
 * the array that describes it.
 */
#include "engine/physics/mesh_collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet_convert.h"

namespace rl {

std::shared_ptr<TriangleMesh> TriangleMesh::quad(float sizeX, float sizeZ) {
  auto mesh = std::make_shared<TriangleMesh>();
  const float x = 0.5f * sizeX, z = 0.5f * sizeZ;
  mesh->vertices = {{-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}};
  // Both triangles wind so that (v1 − v0) × (v2 − v0) points to +y.
  mesh->indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::setMesh(std::shared_ptr<const TriangleMesh> mesh) {
  mesh_ = std::move(mesh);
  shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(Vec3 scale) const {
  // An empty mesh still needs a shape; one degenerate triangle far below collides with nothing.
  static constexpr float kNowhere[9] = {0, -1e6f, 0, 0, -1e6f, 0, 0, -1e6f, 0};
  // Static storage, because Bullet keeps pointers to these arrays after this method returns.
  static constexpr int kNoIndices[3] = {0, 1, 2};
  btIndexedMesh part;
  if (mesh_ && mesh_->indices.size() >= 3) {
    // Indices left over after the last full triangle are dropped: 7 indices give 2 triangles.
    part.m_numTriangles = static_cast<int>(mesh_->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh_->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(mesh_->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh_->vertices.data());
    // Bullet reads three floats at the start of every Vec3, so x, y and z must come first in it.
    part.m_vertexStride = sizeof(Vec3);
  } else {
    part.m_numTriangles = 1;
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(kNoIndices);
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = 3;
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(kNowhere);
    part.m_vertexStride = 3 * sizeof(float);
  }
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  bulletMesh_ = std::make_unique<btTriangleIndexVertexArray>();
  bulletMesh_->addIndexedMesh(part, PHY_INTEGER);
  auto shape = std::make_unique<btBvhTriangleMeshShape>(bulletMesh_.get(), /*useQuantizedAabbCompression=*/true);
  // A scale other than one makes Bullet build the tree again for the scaled triangles.
  shape->setLocalScaling(toBt(scale));
  return shape;
}

}  // namespace rl
