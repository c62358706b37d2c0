#pragma once
// Plugs the game's NetworkManager into the frame: receiving at the start of the
// frame, ticks and sending after the updates. Added by the first manager that
// wakes in a game; does nothing while the game has no manager.
#include "engine/core/system.h"

namespace rl {

class Game;

class NetworkSystem : public System {
 public:
  explicit NetworkSystem(Game& game) : game_(game) {}
  void beforeFrame() override;
  void afterUpdate() override;
  /// A spawned object destroyed by the game (not despawned) leaves the session too.
  void onObjectDestroyed(GameObject& object) override;

 private:
  Game& game_;
};

}  // namespace rl
