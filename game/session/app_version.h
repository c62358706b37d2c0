#pragma once
// The game's own version string, as published in a hosted lobby's "VERSION"
// and compared with the lobbies of the list. A game's Context holds it, so a
// test can play an older or a newer game.
#include <string>

#include "engine/core/game.h"

namespace rl {

struct AppVersion {
  std::string text = RL_APP_VERSION;
};

inline const std::string& applicationVersion(Game& game) { return game.context().get<AppVersion>().text; }

}  // namespace rl
