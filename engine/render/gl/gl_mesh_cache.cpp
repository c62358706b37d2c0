/*
 * Uploads a mesh to the GPU the first time it is asked for and hands back the same buffers
 * afterwards. Both get() and sweep() drop entries whose weak reference has expired, the first for
 * one address, the second for the whole map. Uploading and freeing are GL calls, so a context must
 * be current for them, also when the cache is destroyed.
 */
#include "engine/render/gl/gl_mesh_cache.h"

#include <vector>

namespace rl {

GlMeshCache::~GlMeshCache() {
  for (auto& [key, e] : entries_) release(e.gl);
}

const GlMesh& GlMeshCache::get(const MeshPtr& mesh) {
  auto it = entries_.find(mesh.get());
  if (it != entries_.end() && it->second.mesh.expired()) {
    release(it->second.gl);
    entries_.erase(it);
    it = entries_.end();
  }
  // The mesh must not be null, since a miss dereferences it. The returned reference survives later
  // insertions, but not the erasing of its own entry.
  if (it == entries_.end()) it = entries_.emplace(mesh.get(), Entry{mesh, upload(*mesh)}).first;
  return it->second.gl;
}

void GlMeshCache::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.mesh.expired()) {
      release(it->second.gl);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

GlMesh GlMeshCache::upload(const Mesh& mesh) {
  const MeshData& d = mesh.data();
  // Interleaved position + normal, attribute 0 and 1 of every program.
  std::vector<float> vertices;
  vertices.reserve(d.positions.size() * 6);
  for (size_t i = 0; i < d.positions.size(); ++i) {
    Vec3 p = d.positions[i], n = d.normals[i];
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  }
  GlMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  // The bound vertex array records the index buffer, so this must come before it is unbound.
  glGenBuffers(1, &m.indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * sizeof(uint32_t)),
               d.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  // Each vertex takes 24 bytes, and its normal starts 12 bytes in.
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  return m;
}

void GlMeshCache::release(GlMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vertexBuffer);
  glDeleteBuffers(1, &m.indexBuffer);
  m = {};
}

}  // namespace rl
