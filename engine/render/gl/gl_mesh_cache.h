#pragma once
// GPU copies of meshes, made on first draw and dropped once the mesh itself
// is gone. Keyed by address; the weak reference tells a dead mesh from a new
// one that happens to reuse its address.
#include <memory>
#include <unordered_map>

#include "engine/render/gl/gl.h"
#include "engine/render/mesh.h"

namespace rl {

struct GlMesh {
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
};

class GlMeshCache {
 public:
  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  /// The mesh's vertex array, uploading it when needed.
  const GlMesh& get(const MeshPtr& mesh);
  /// Frees the GPU copies of meshes that no longer exist.
  void sweep();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Mesh> mesh;
    GlMesh gl;
  };
  static GlMesh upload(const Mesh& mesh);
  static void release(GlMesh& m);
  std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace rl
