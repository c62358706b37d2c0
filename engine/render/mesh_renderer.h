#pragma once
// Draws a mesh on its object, one material per sub-mesh slot.
//
// Two views of the material list, as game code relies on:
//   sharedMaterials()  the materials as authored, possibly shared with other
//                      renderers (editing one edits every renderer using it);
//   materials()        this renderer's own instances: the first call replaces
//                      each shared material with a private copy, later calls
//                      return those same copies. Painting one bike's copy never
//                      changes another bike made from the same template.
// A slot past the mesh's sub-meshes is ignored; an empty slot draws white.
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace rl {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, MaterialPtr material);
  MeshRenderer(MeshPtr mesh, std::vector<MaterialPtr> materials);

  const MeshPtr& mesh() const { return mesh_; }
  void setMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }

  /// A disabled renderer draws nothing and casts no shadow.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  /// Enabled, with a mesh, on an object active in hierarchy.
  bool isVisible() const;

  bool castShadows() const { return castShadows_; }
  void setCastShadows(bool on) { castShadows_ = on; }
  bool receiveShadows() const { return receiveShadows_; }
  void setReceiveShadows(bool on) { receiveShadows_ = on; }

  /// This renderer's own material instances (see the file comment).
  const std::vector<MaterialPtr>& materials();
  /// materials()[0], or nullptr without slots.
  MaterialPtr material();
  /// Makes `materials` this renderer's own list as given: no further copies
  /// are made of them (the list assigned back after editing a copy).
  void setMaterials(std::vector<MaterialPtr> materials);

  const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
  MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  /// Shares `materials`: the next materials() call copies them again.
  void setSharedMaterials(std::vector<MaterialPtr> materials);
  void setSharedMaterial(MaterialPtr material) { setSharedMaterials({std::move(material)}); }

 private:
  MeshPtr mesh_;
  std::vector<MaterialPtr> materials_;
  bool ownsMaterials_ = false;  // materials_ are private copies
  bool enabled_ = true;
  bool castShadows_ = true;
  bool receiveShadows_ = true;
};

}  // namespace rl
