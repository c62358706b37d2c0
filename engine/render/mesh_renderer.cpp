/*
 * Keeps a mesh with its material list and turns shared materials into private copies on demand.
 * The flag ownsMaterials_ says which kind the list holds, and each method that replaces the list
 * or its entries sets it.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/object.h"

namespace rl {

MeshRenderer::MeshRenderer(MeshPtr mesh, MaterialPtr material)
    : mesh_(std::move(mesh)), materials_{std::move(material)} {}

MeshRenderer::MeshRenderer(MeshPtr mesh, std::vector<MaterialPtr> materials)
    : mesh_(std::move(mesh)), materials_(std::move(materials)) {}

bool MeshRenderer::isVisible() const {
  return enabled_ && mesh_ && gameObject().activeInHierarchy();
}

const std::vector<MaterialPtr>& MeshRenderer::materials() {
  if (!ownsMaterials_) {
    // The copies overwrite the shared pointers in place, so sharedMaterials() returns the copies
    // from here on. Null slots stay null.
    for (MaterialPtr& m : materials_)
      if (m) m = copyOf(*m);
    ownsMaterials_ = true;
  }
  return materials_;
}

// Going through materials() means that even a read of slot 0 copies every slot's material the
// first time.
MaterialPtr MeshRenderer::material() {
  const auto& list = materials();
  return list.empty() ? nullptr : list[0];
}

void MeshRenderer::setMaterials(std::vector<MaterialPtr> materials) {
  materials_ = std::move(materials);
  ownsMaterials_ = true;
}

void MeshRenderer::setSharedMaterials(std::vector<MaterialPtr> materials) {
  materials_ = std::move(materials);
  ownsMaterials_ = false;
}

}  // namespace rl
