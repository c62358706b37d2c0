#include "apps/rodalivre/game_setup.h"

#include <random>

#include "engine/audio/sound_system.h"
#include "engine/prefs/prefs_location.h"
#include "game/content/scenes/game_content.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {

namespace {

std::shared_ptr<PreferenceStore> openPrefs(const AppOptions& options) {
  std::vector<std::string> args;
  if (options.prefsPath) args = {"--prefs", options.prefsPath->string()};
  return std::make_shared<PreferenceStore>(choosePrefsPath(args));
}

}  // namespace

std::unique_ptr<Game> makeGame(const AppOptions& options, bool headless) {
  GameConfig config;
  config.name = "rodalivre";
  config.simulatedClock = headless;
  // A player gets a different spawn point from one game to the next (the
  // peers of an online session too); a headless ride keeps the fixed seed so
  // it can be run again identically.
  if (!headless || options.online()) config.seed = std::random_device{}();
  auto game = std::make_unique<Game>(config);
  game->context().get<GamePrefs>().store = openPrefs(options);
  game->addSystem(std::make_unique<SoundSystem>(
      *game, headless ? SoundSystem::Output::Headless : SoundSystem::Output::Device));
  registerGameContent(*game);
  return game;
}

void storeChosenBike(Game& game, const AppOptions& options) {
  if (options.bike) write(prefsOf(game), kIdBike, *options.bike);
}

void startSoloRide(Game& game, const AppOptions& options) {
  write(prefsOf(game), kMode, kModeSolo);
  storeChosenBike(game, options);
  game.scenes().load(kPlayScene);
}

}  // namespace rl
