#pragma once
// Runs without a window: a scripted or bot ride when the ride library is in
// the build, otherwise the play scene on its own for a while, then one
// summary line on `out`.
#include <ostream>

#include "apps/rodalivre/app_options.h"
#include "engine/core/game.h"

namespace rl {

/// Seconds a headless run lasts when neither the command line nor a ride script says.
inline constexpr double kDefaultHeadlessSeconds = 10;

/// Exit status of the run.
int playHeadless(Game& game, const AppOptions& options, std::ostream& out);

}  // namespace rl
