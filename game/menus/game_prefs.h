#pragma once
// How game code reaches the preference store from a running game: the
// application puts the store it opened into game.context(); a game that was
// given none (tests, tools) gets a store in memory on first use, so every
// reader works and nothing is written to disk.
#include <memory>

#include "engine/core/game.h"
#include "engine/prefs/preference_store.h"

namespace rl {

struct GamePrefs {
  std::shared_ptr<PreferenceStore> store;
};

/// The game's preference store (an in-memory one when none was given).
inline PreferenceStore& prefsOf(Game& game) {
  GamePrefs& prefs = game.context().get<GamePrefs>();
  if (!prefs.store) prefs.store = std::make_shared<PreferenceStore>(PreferenceStore::inMemory());
  return *prefs.store;
}

}  // namespace rl
