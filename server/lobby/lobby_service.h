#pragma once
// The lobby service's HTTP API over a LobbyStore.
//
// Every route needs a lobby access token; the caller is the token's player.
// Rules: only the host heartbeats, changes or deletes a lobby; a player
// removes only itself, the host anyone; removing the host deletes the lobby.
// Members read every data entry of their lobby, everyone else only public
// entries, and only through query results. Failures answer {"error": text};
// a join of a full lobby says "lobby is full", of a missing one "cannot join".
//
// Routes (docs/openapi.yaml describes bodies and answers):
//   POST   /v1/lobbies                        create
//   POST   /v1/lobbies/query                  list public lobbies, paged
//   GET    /v1/lobbies/{id}                   read (members)
//   PATCH  /v1/lobbies/{id}                   change (host)
//   DELETE /v1/lobbies/{id}                   delete (host)
//   POST   /v1/lobbies/{id}/join              join
//   POST   /v1/lobbies/{id}/heartbeat         keep listed (host)
//   DELETE /v1/lobbies/{id}/players/{player}  remove a player (itself, or the host anyone)
//   GET    /v1/players/me/lobbies             ids of the caller's lobbies
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/auth/access_token.h"
#include "server/http/metrics.h"
#include "server/http/rate_limiter.h"
#include "server/http/router.h"
#include "server/lobby/continuation_token.h"
#include "server/lobby/lobby_settings.h"
#include "server/lobby/lobby_store.h"

namespace spdlog { class logger; }

namespace rl::lobby {

/// Unix microseconds; tests pass their own.
using MicrosClock = std::function<int64_t()>;
int64_t systemMicros();

class LobbyService {
 public:
  LobbyService(LobbyStore& store, const auth::TokenVerifier& tokens, ContinuationTokens continuation,
               LobbySettings settings, http::Metrics& metrics, std::shared_ptr<spdlog::logger> log,
               MicrosClock clock = systemMicros);

  void addRoutes(http::Router& router);
  /// Deletes lobbies silent for longer than deletedAfter; returns how many.
  int64_t sweep();

 private:
  /// The caller's player id, after the address and player rate limits.
  std::string caller(const http::Request& request);
  /// The lobby named by the route, or 404 with `missing`.
  Lobby lobbyOf(const http::Request& request, const char* missing);
  void requireHost(const Lobby& lobby, const std::string& player, const char* action) const;

  http::Response create(http::Request& request);
  http::Response query(http::Request& request);
  http::Response read(http::Request& request);
  http::Response change(http::Request& request);
  http::Response remove(http::Request& request);
  http::Response join(http::Request& request);
  http::Response heartbeat(http::Request& request);
  http::Response removePlayer(http::Request& request);
  http::Response lobbiesOfCaller(http::Request& request);

  void count(const char* event);

  LobbyStore& store_;
  const auth::TokenVerifier& tokens_;
  ContinuationTokens continuation_;
  LobbySettings settings_;
  http::Metrics& metrics_;
  std::shared_ptr<spdlog::logger> log_;
  MicrosClock clock_;
  http::RateLimiter perPlayer_;
  http::RateLimiter perAddress_;
};

}  // namespace rl::lobby
