#pragma once
// Runs without a window: the play scene in solo mode, ridden by a script, by
// bots, or left standing, for the time asked; a summary line goes to `out`.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "apps/rodalivre/app_options.h"
#include "engine/core/game.h"

namespace rl {

/// Exit status of the run (see game/ride/headless_ride.h).
int playHeadless(Game& game, const AppOptions& options, std::ostream& out);

/// A local-network host as --connect names it, "ADDRESS:PORT" (the port after the last ':').
struct DirectHost {
  std::string address;
  uint16_t port = 0;
};
std::optional<DirectHost> directHostOf(std::string_view typed);

/// A headless peer of an online session (--host or --join), until SIGINT or
/// SIGTERM, --seconds, or the session's end (see game/ride/online_ride.h).
int playOnline(Game& game, const AppOptions& options, std::ostream& out);

}  // namespace rl
