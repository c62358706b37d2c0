/*
 * Turns the "categories" list of a bike's data file into drawn objects on the bike. Each category
 * is first read whole into PieceRecipe values by readPieces, and forEachCategory hands it on only
 * if it has a name and a usable piece, so objects are created after the reading has succeeded.
 * Both entry points share that path: buildCustomParts makes every piece with its workshop
 * behaviours, while drawDefaultParts makes just the first, so both agree on which piece is the
 * default.
 */
#include "game/content/bikes/bike_custom_parts.h"

#include <algorithm>
#include <memory>
#include <optional>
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

/// One piece as its data describes it, read in full before anything is built,
/// so a piece whose data is malformed is left out whole.
struct PieceRecipe {
  std::string name;
  std::optional<std::string> parent;
  Vec3 position;
  Quat rotation;
  std::vector<MaterialPtr> materials;
  MeshPtr mesh;
  std::optional<int32_t> primary, secondary;  // material indices of the paint slots
};

// An absent key gives the fallback, but a present value that is malformed throws a json exception,
// which the callers here catch.
Vec3 vec3Or(const json& entry, const char* key, Vec3 fallback) {
  return entry.contains(key) ? vec3From(entry[key]) : fallback;
}
Quat rotationOf(const json& entry) {
  return entry.contains("rotation") ? Quat::fromEuler(vec3From(entry["rotation"])) : Quat::identity();
}

/// The slots are the materials marked "paint": "primary" or "secondary".
void readMaterials(PieceRecipe& recipe, const json& materials) {
  // The index is taken before the push, so it is the material's own place in the list. If two
  // materials carry the same paint mark, the later one takes the slot.
  for (const json& m : materials) {
    const auto index = static_cast<int32_t>(recipe.materials.size());
    recipe.materials.push_back(std::make_shared<Material>(recipe.name, m.contains("color") ? colorFrom(m["color"]) : Color::white()));
    const std::string paint = m.value("paint", std::string());
    if (paint == "primary") recipe.primary = index;
    if (paint == "secondary") recipe.secondary = index;
  }
  if (recipe.materials.empty()) recipe.materials.push_back(std::make_shared<Material>(recipe.name));
}

/// The piece's mesh: every shape in the sub-mesh of its "material" (0 when absent).
MeshPtr readMesh(const std::string& name, const json& shapes, size_t materialCount) {
  MeshBuilder builder;
  for (const json& shape : shapes) {
    // An out-of-range index is pulled to the nearest material: with two materials, 5 becomes 1 and
    // -1 becomes 0.
    const int material = std::clamp(valueOr(shape, "material", 0), 0, static_cast<int>(materialCount) - 1);
    builder.add(shapeData(shape), material, vec3Or(shape, "position", {}), rotationOf(shape));
  }
  return builder.build(name);
}

// Any json exception from the nested readers ends here, so one bad piece costs only itself and its
// neighbours are still read. "name" is the one required key at this level; each shape also needs a
// "size".
std::optional<PieceRecipe> readPiece(Game& game, const json& data) {
  try {
    PieceRecipe recipe;
    recipe.name = data.at("name").get<std::string>();
    if (data.contains("parent")) recipe.parent = data["parent"].get<std::string>();
    recipe.position = vec3Or(data, "position", {});
    recipe.rotation = rotationOf(data);
    readMaterials(recipe, data.value("materials", json::array()));
    recipe.mesh = readMesh(recipe.name, data.value("shapes", json::array()), recipe.materials.size());
    return recipe;
  } catch (const json::exception& e) {
    game.log().error("bike piece {} left out: {}", data.dump().substr(0, 80), e.what());
    return std::nullopt;
  }
}

// Keeps the data's order but closes gaps: if the first of three pieces is malformed, the second
// becomes index 0 and so the default. A missing or non-array "pieces" gives an empty list.
std::vector<PieceRecipe> readPieces(Game& game, const json& category) {
  std::vector<PieceRecipe> pieces;
  const auto list = category.find("pieces");
  if (list == category.end() || !list->is_array()) return pieces;
  for (const json& data : *list)
    if (std::optional<PieceRecipe> recipe = readPiece(game, data)) pieces.push_back(std::move(*recipe));
  return pieces;
}

/// The drawn piece under its parent node; hidden unless `shown`.
GameObject& drawPiece(Game& game, GameObject& categoryObject, const PieceRecipe& recipe, const BikeNodeLookup& node,
                      bool shown) {
  // A piece hung on a bike node is not a child of its category's object, so hiding or moving that
  // object does not reach it through the hierarchy.
  GameObject& parent = recipe.parent ? node(*recipe.parent) : categoryObject;
  GameObject& object = game.create(recipe.name, &parent.transform());
  object.transform().setLocalPosition(recipe.position);
  object.transform().setLocalRotation(recipe.rotation);
  object.addComponent<MeshRenderer>(recipe.mesh, recipe.materials);
  object.setActive(shown);
  return object;
}

// Without a painted material the slot is disabled and its index is 0, which is also a real
// material index, so enabled has to be checked first.
void enableSlot(MaterialWithName& slot, std::optional<int32_t> index) {
  slot.enabled = index.has_value();
  slot.index = index.value_or(0);
}

/// Each category of the list that reads as one: a name and at least one piece.
template <class Build>
void forEachCategory(Game& game, const json& categories, Build&& build) {
  if (!categories.is_array()) return;
  for (const json& data : categories) {
    if (!data.is_object() || !data.contains("name") || !data["name"].is_string()) {
      game.log().error("bike category {} left out: it needs a name", data.dump().substr(0, 80));
      continue;
    }
    // Read before build is called, so a category without a usable piece leaves no empty object on
    // the bike.
    std::vector<PieceRecipe> pieces = readPieces(game, data);
    if (pieces.empty()) {
      game.log().error("bike category \"{}\" left out: it has no piece", data["name"].get<std::string>());
      continue;
    }
    build(data, data["name"].get<std::string>(), pieces);
  }
}

}  // namespace

void buildCustomParts(Game& game, GameObject& bike, const json& categories, const BikeNodeLookup& node) {
  forEachCategory(game, categories, [&](const json& data, const std::string& name, const std::vector<PieceRecipe>& pieces) {
    GameObject& object = game.create(name, &bike.transform());
    Category& category = object.addComponent<Category>();
    category.categoryName = name;
    // A radius or height that is absent or not a number keeps the default that Category itself
    // sets.
    category.radius = data.contains("radius") && data["radius"].is_number() ? data["radius"].get<float>() : category.radius;
    category.height = data.contains("height") && data["height"].is_number() ? data["height"].get<float>() : category.height;
    GameObject& pivot = game.create("pivo", &object.transform());
    // A malformed pivot is only logged: the pivot object stays where it was created and the
    // category is still built.
    try {
      pivot.transform().setLocalPosition(vec3Or(data, "pivot", {0, 0.8f, 0}));
    } catch (const json::exception&) {
      game.log().error("bike category \"{}\": its pivot is not a point", name);
    }
    category.pivoPosition = pivot;

    for (size_t i = 0; i < pieces.size(); ++i) {
      ModPiece& piece = drawPiece(game, object, pieces[i], node, i == 0).addComponent<ModPiece>();
      piece.pieceName = pieces[i].name;
      enableSlot(piece.PrimaryColor, pieces[i].primary);
      enableSlot(piece.SecondaryColor, pieces[i].secondary);
      // Appended in recipe order, so an index into category.pieces matches the index into pieces,
      // and entry 0 is the one drawn active.
      category.pieces.emplace_back(&piece);
    }
  });
}

void drawDefaultParts(Game& game, GameObject& bike, const json& categories, const BikeNodeLookup& node) {
  forEachCategory(game, categories, [&](const json&, const std::string& name, const std::vector<PieceRecipe>& pieces) {
    // pieces[0] exists because forEachCategory skips categories with no piece.
    drawPiece(game, game.create(name, &bike.transform()), pieces[0], node, true);
  });
}

}  // namespace rl
