#pragma once
// The seam between a bike template and what other subsystems fit onto it.
//
// Bike templates are built from their data files without knowing how a rider,
// a camera or a crash detector is made. Those subsystems register a fitting
// here; the bike builder runs every fitting, in registration order, on each
// bike it builds, with the bike's whole data file so a fitting can read its
// own block (for example "rider"). A bike built while nothing is registered
// is just the bike (physics-only tests).
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

namespace rl {

class Game;
class GameObject;

using BikeFitting = std::function<void(Game&, GameObject& bikeRoot, const nlohmann::json& bikeData)>;

struct BikeFittings {
  std::vector<BikeFitting> fittings;
};

}  // namespace rl
