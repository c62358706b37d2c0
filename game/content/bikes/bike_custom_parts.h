#pragma once
// The interchangeable pieces of a bike, from the "categories" block of its
// data file (docs/adding-a-bike.md describes it).
//
// Each category becomes an object named after it under the bike root, with a
// Category and a child "pivo" where the workshop camera orbits. Each piece
// becomes an object under its "parent" node (the category's object when
// absent) with a MeshRenderer whose material list is the piece's "materials"
// and a ModPiece whose slots are the materials marked "paint". Only piece 0
// of a category starts shown. Pieces are drawn only: they add no collider
// and no body, so they never change how a bike rides.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace rl {

class Game;
class GameObject;

/// The bike's node for a "parent" name; the bike root for an unknown one.
using BikeNodeLookup = std::function<GameObject&(const std::string& name)>;

/// Builds every category of `categories` on `bike`, with their behaviours.
void buildCustomParts(Game& game, GameObject& bike, const nlohmann::json& categories, const BikeNodeLookup& node);

/// Draws piece 0 of every category, without behaviours: the bike as a new one looks.
void drawDefaultParts(Game& game, GameObject& bike, const nlohmann::json& categories, const BikeNodeLookup& node);

}  // namespace rl
