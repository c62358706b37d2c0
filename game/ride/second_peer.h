#pragma once
// The second peer of a two-peer ride: a game of its own in this process that
// joins the ride's host as a client over UDP on the loopback address, rides
// nothing (its bike stands where it spawned) and shows the host's bike as a
// remote copy.
//
// Its session is started here, not by the play scene's session component,
// which would reach for the online relay: the client's stored mode is left
// unset, so that component starts nothing.
#include <cstdint>
#include <memory>

#include "engine/core/game.h"

namespace rl {

class MotoController;

class SecondPeer {
 public:
  /// Builds the peer's game with every scene and template, loads the play
  /// scene and keeps only spawn point `spawnPoint` for its own bike.
  SecondPeer(const GameConfig& hostConfig, int bike, int spawnPoint);
  ~SecondPeer();

  Game& game() { return *game_; }
  /// Starts connecting to the host at `port`; false when the attempt cannot start.
  bool join(uint16_t port);
  /// The host's welcome has arrived.
  bool connected() const;
  /// This peer's copy of the networked object `networkObjectId` (the same id
  /// on every peer), once it has been spawned here and carries a bike controller.
  MotoController* copyOf(uint32_t networkObjectId);

 private:
  std::unique_ptr<Game> game_;
};

}  // namespace rl
