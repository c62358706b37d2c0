#pragma once
// The wall clock the placements read (the app-open ad is offered for a span of
// local time after it loaded). One per game, in its context; tests replace
// `now` to move time on.
#include <chrono>
#include <functional>

#include "engine/core/game.h"

namespace rl {

struct AdsClock {
  std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };
};

inline std::chrono::system_clock::time_point adsNow(Game& game) { return game.context().get<AdsClock>().now(); }

}  // namespace rl
