#include "game/content/bikes/bike_custom_parts.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/game.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/bikes/bike_json.h"
#include "game/content/bikes/bike_shapes.h"
#include "game/workshop/category.h"
#include "game/workshop/mod_piece.h"

namespace rl {

namespace {

using nlohmann::json;

void place(GameObject& object, const json& entry) {
  object.transform().setLocalPosition(entry.contains("position") ? vec3From(entry["position"]) : Vec3{});
  if (auto euler = entry.find("rotation"); euler != entry.end())
    object.transform().setLocalRotation(Quat::fromEuler(vec3From(*euler)));
}

/// The piece's mesh: every shape in the sub-mesh of its "material" (0 when absent).
MeshPtr pieceMesh(const json& piece, size_t materialCount) {
  MeshBuilder builder;
  for (const json& shape : piece.value("shapes", json::array())) {
    const int material = std::clamp(valueOr(shape, "material", 0), 0, static_cast<int>(materialCount) - 1);
    const Vec3 at = shape.contains("position") ? vec3From(shape["position"]) : Vec3{};
    const Quat turn = shape.contains("rotation") ? Quat::fromEuler(vec3From(shape["rotation"])) : Quat::identity();
    builder.add(shapeData(shape), material, at, turn);
  }
  return builder.build(piece.value("name", std::string("peça")));
}

std::vector<MaterialPtr> pieceMaterials(const json& piece) {
  std::vector<MaterialPtr> materials;
  const std::string name = piece.value("name", std::string("peça"));
  for (const json& m : piece.value("materials", json::array()))
    materials.push_back(std::make_shared<Material>(name, m.contains("color") ? colorFrom(m["color"]) : Color::white()));
  if (materials.empty()) materials.push_back(std::make_shared<Material>(name));
  return materials;
}

/// The drawn piece under its parent node; hidden unless `shown`.
GameObject& drawPiece(Game& game, GameObject& categoryObject, const json& piece, const BikeNodeLookup& node, bool shown) {
  GameObject& parent = piece.contains("parent") ? node(piece["parent"].get<std::string>()) : categoryObject;
  GameObject& object = game.create(piece.value("name", std::string("peça")), &parent.transform());
  place(object, piece);
  std::vector<MaterialPtr> materials = pieceMaterials(piece);
  MeshPtr mesh = pieceMesh(piece, materials.size());
  object.addComponent<MeshRenderer>(std::move(mesh), std::move(materials));
  object.setActive(shown);
  return object;
}

/// The slots are the materials marked "paint": "primary" or "secondary".
void configureSlots(ModPiece& piece, const json& data) {
  const json materials = data.value("materials", json::array());
  for (size_t i = 0; i < materials.size(); ++i) {
    const std::string paint = materials[i].value("paint", std::string());
    MaterialWithName* slot = paint == "primary" ? &piece.PrimaryColor : paint == "secondary" ? &piece.SecondaryColor : nullptr;
    if (!slot) continue;
    slot->enabled = true;
    slot->index = static_cast<int32_t>(i);
  }
}

GameObject& categoryObject(Game& game, GameObject& bike, const json& category) {
  return game.create(category.value("name", std::string("categoria")), &bike.transform());
}

}  // namespace

void buildCustomParts(Game& game, GameObject& bike, const json& categories, const BikeNodeLookup& node) {
  for (const json& data : categories) {
    GameObject& object = categoryObject(game, bike, data);
    Category& category = object.addComponent<Category>();
    category.categoryName = object.name();
    category.radius = valueOr(data, "radius", category.radius);
    category.height = valueOr(data, "height", category.height);
    GameObject& pivot = game.create("pivo", &object.transform());
    pivot.transform().setLocalPosition(data.contains("pivot") ? vec3From(data["pivot"]) : Vec3{0, 0.8f, 0});
    category.pivoPosition = pivot;

    const json pieces = data.value("pieces", json::array());
    for (size_t i = 0; i < pieces.size(); ++i) {
      GameObject& drawn = drawPiece(game, object, pieces[i], node, i == 0);
      ModPiece& piece = drawn.addComponent<ModPiece>();
      piece.pieceName = drawn.name();
      configureSlots(piece, pieces[i]);
      category.pieces.emplace_back(&piece);
    }
  }
}

void drawDefaultParts(Game& game, GameObject& bike, const json& categories, const BikeNodeLookup& node) {
  for (const json& data : categories) {
    const json pieces = data.value("pieces", json::array());
    if (!pieces.empty()) drawPiece(game, categoryObject(game, bike, data), pieces[0], node, true);
  }
}

}  // namespace rl
