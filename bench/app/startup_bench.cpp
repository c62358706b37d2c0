// How long a player waits: from starting the game to its first frame on
// screen, beside a bare SDL window opened and presented on the same machine
// (the floor no game can go under); and from the menu's "Jogar sozinho" to
// riding (the play scene built, the session up, the player's bike there).
// The windowed cases need a display (make bench under Xvfb) and skip without.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/audio/sound_system.h"
#include "engine/core/game.h"
#include "engine/window/run_loop.h"
#include "engine/window/window.h"
#include "game/bike/moto_controller.h"
#include "game/content/scenes/game_content.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {
namespace {

WindowOptions hiddenWindow() {
  WindowOptions o;
  o.hidden = true;
  o.vsync = false;
  return o;
}

std::unique_ptr<Game> newGame(bool headless) {
  GameConfig config;
  config.logToFile = false;
  config.simulatedClock = headless;
  auto game = std::make_unique<Game>(config);
  game->log().setEcho(false);
  game->addSystem(std::make_unique<SoundSystem>(*game, SoundSystem::Output::Headless));
  registerGameContent(*game);
  return game;
}

void BareSdlWindow(benchmark::State& state) {
  if (!displayAvailable()) return state.SkipWithError("no display");
  for (auto _ : state) {
    std::string why;
    auto window = Window::open(hiddenWindow(), why);
    if (!window) return state.SkipWithError(why.c_str());
    window->present();
  }
}
BENCHMARK(BareSdlWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

/// The game as `make play` starts it: the game, its content, the loading
/// scene, and one frame drawn in a window.
void StartToFirstFrame(benchmark::State& state) {
  if (!displayAvailable()) return state.SkipWithError("no display");
  for (auto _ : state) {
    auto game = newGame(/*headless=*/false);
    game->scenes().load(kLoadingScene);
    RunOptions run;
    run.window = hiddenWindow();
    run.frames = 1;
    runWindowed(*game, run);
  }
}
BENCHMARK(StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

/// From the menu's solo start to the player's bike riding: simulated frames
/// (headless, the drawing left out) until the bike is there.
void MenuToRiding(benchmark::State& state) {
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = newGame(/*headless=*/true);
    game->scenes().load(kMenuScene);
    game->frame();
    write(prefsOf(*game), kMode, kModeSolo);
    state.ResumeTiming();
    game->scenes().load(kPlayScene);
    int n = 0;
    while (!MotoController::Owner(*game) && n < 600) {
      game->frame();
      ++n;
    }
    frames += n;
    if (!MotoController::Owner(*game)) return state.SkipWithError("no bike appeared");
  }
  state.counters["frames_to_bike"] = static_cast<double>(frames) / state.iterations();
}
BENCHMARK(MenuToRiding)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace rl
