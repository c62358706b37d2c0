#pragma once
// The game's clients of the online services (sign-in, lobby, relay) for one
// game, reachable from its behaviours.
//
// Whoever runs the game owns one (the executable, a test) and keeps it alive
// for as long as the game runs; it must be destroyed before the game, which
// it is when declared after it. While it lives, OnlineServices::of(game)
// finds it; afterwards, and in a game that has none, it answers nullptr and
// everything online fails the way an unreachable service fails.
// Every call it hands out completes on the game's main thread; a call still
// running when it is destroyed is abandoned and never completes.
#include <string>

#include "engine/core/game.h"
#include "engine/services/lobby_client.h"
#include "engine/services/relay_client.h"
#include "engine/services/service_http.h"
#include "engine/services/services_endpoint.h"
#include "engine/services/signin_client.h"

namespace rl {

class OnlineServices {
 public:
  OnlineServices(Game& game, const services::ServicesEndpoint& endpoint);
  /// At the address the game's preferences name.
  explicit OnlineServices(Game& game);
  ~OnlineServices();
  OnlineServices(const OnlineServices&) = delete;
  OnlineServices& operator=(const OnlineServices&) = delete;

  /// The services of `game`, or nullptr when nobody provides them.
  static OnlineServices* of(Game& game);

  services::SigninClient& signin() { return signin_; }
  services::LobbyClient& lobby() { return lobby_; }
  services::RelayClient& relay() { return relay_; }

 private:
  Game& game_;
  services::ServiceHttp http_;
  services::SigninClient signin_;
  services::LobbyClient lobby_;
  services::RelayClient relay_;
};

/// The failure carried by an exception pointer, as text ("" when none).
std::string failureMessage(const std::exception_ptr& error);

}  // namespace rl
