#pragma once
// How each bike is offered on the selection screen, from its data file:
//
//   "displayName": "Foguete 600",
//   "unlock": {"link": "https://..."}   (absent: the bike is free)
//
// Entries are in bike id order, the order the player spawner uses.
#include <string>
#include <vector>

namespace rl {

class Game;

struct BikeListing {
  std::string displayName;
  bool needToUnlock = false;
  /// Opened by the unlock panel's button.
  std::string unlockLink;
};

std::vector<BikeListing> bikeListings(Game& game);

}  // namespace rl
