#pragma once
// Runs without a window: the play scene in solo mode, ridden by a script, by
// bots, or left standing, for the time asked; a summary line goes to `out`.
#include <ostream>

#include "apps/rodalivre/app_options.h"
#include "engine/core/game.h"

namespace rl {

/// Exit status of the run (see game/ride/headless_ride.h).
int playHeadless(Game& game, const AppOptions& options, std::ostream& out);

/// A headless peer of an online session (--host or --join), until SIGINT or
/// SIGTERM, --seconds, or the session's end (see game/ride/online_ride.h).
int playOnline(Game& game, const AppOptions& options, std::ostream& out);

}  // namespace rl
