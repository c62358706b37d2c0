#pragma once
// The lobby service's settings; each is a command-line option (lobby_module.cpp).
#include <chrono>
#include <cstddef>
#include <string>

#include "server/http/rate_limiter.h"

namespace rl::lobby {

/// Bounds on what one request may ask for.
struct LobbyLimits {
  size_t maxNameBytes = 64;
  size_t maxKeyBytes = 32;
  size_t maxValueBytes = 512;
  size_t maxDataEntries = 16;
  size_t maxFilters = 8;
  int maxPlayersPerLobby = 64;
  int maxLobbiesPerPlayer = 8;
  int defaultPageSize = 20;
  int maxPageSize = 100;
};

struct LobbySettings {
  /// A SQLite file path, or a postgresql:// URI. Empty: lobbies.sqlite in the service data folder.
  std::string store;
  LobbyLimits limits;
  /// A lobby whose host has not sent a heartbeat for this long is no longer listed...
  std::chrono::seconds listedFor{30};
  /// ...and is deleted once this long has passed.
  std::chrono::seconds deletedAfter{3600};
  std::chrono::seconds sweepEvery{60};
  http::RateLimit perPlayer{10, 40};
  http::RateLimit perAddress{50, 200};
};

}  // namespace rl::lobby
