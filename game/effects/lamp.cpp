/*
 * Finds a lamp's material and switches its emission; a bad slot yields nullptr, which setLampLit
 * ignores, so callers can chain the two calls without a check between them.
 */
#include "game/effects/lamp.h"

#include "engine/render/mesh_renderer.h"

namespace rl {

MaterialPtr lampMaterial(MeshRenderer* renderer, int slot) {
  if (!renderer || slot < 0) return nullptr;
  const std::vector<MaterialPtr>& materials = renderer->materials();
  if (static_cast<size_t>(slot) >= materials.size()) return nullptr;
  return materials[static_cast<size_t>(slot)];
}

void setLampLit(Material* lamp, bool lit) {
  if (!lamp) return;
  if (lit)
    lamp->enableKeyword(Material::kEmissionKeyword);
  else
    lamp->disableKeyword(Material::kEmissionKeyword);
}

}  // namespace rl
