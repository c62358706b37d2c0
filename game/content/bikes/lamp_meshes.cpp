/*
 * Builds a housing and its lamps as one mesh on one object, with a separate material for each box
 * so that lamps can light independently.
 */
#include "game/content/bikes/lamp_meshes.h"

#include <memory>

#include "engine/core/game.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"

namespace rl {

GameObject& buildLampAssembly(Game& game, const std::string& name, Transform& parent, Vec3 position,
                              Vec3 housingSize, Color housingColor, const std::vector<LampPiece>& lamps) {
  GameObject& object = game.create(name, &parent);
  object.transform().setLocalPosition(position);
  MeshBuilder builder;
  builder.add(boxData(housingSize), 0);
  // Materials must stay in sub-mesh order: two lamps give sub-meshes 0, 1 and 2 and three
  // materials, with the housing first.
  std::vector<MaterialPtr> materials{std::make_shared<Material>(name, housingColor)};
  for (size_t i = 0; i < lamps.size(); ++i) {
    builder.add(boxData(lamps[i].size), static_cast<int>(i + 1), lamps[i].position);
    materials.push_back(std::make_shared<Material>(name + " lamp " + std::to_string(i + 1), lamps[i].color));
  }
  object.addComponent<MeshRenderer>(builder.build(name), std::move(materials));
  return object;
}

}  // namespace rl
