#pragma once
// The seam between a bike template and the rider who sits on it.
//
// Bike templates are built from their data files without knowing how a rider
// is made; the rider content registers here how to seat one. A bike built
// while nothing is registered simply has no rider (physics-only tests).
#include <functional>

#include <nlohmann/json.hpp>

namespace rl {

class Game;
class GameObject;

struct RiderSeating {
  /// Seats a rider on `bikeRoot`, configured by the bike file's "rider" block.
  std::function<void(Game&, GameObject& bikeRoot, const nlohmann::json& seat)> seat;
};

}  // namespace rl
