// What entering the play scene costs: reading and building the city alone,
// then the whole scene (city, session, screen, camera) up to the local bike's
// first frames, and one frame of the running scene with its bike.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/game.h"
#include "engine/net/in_memory_transport.h"
#include "engine/net/network_manager.h"
#include "game/content/city/city_builder.h"
#include "game/content/scenes/game_content.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {
namespace {

constexpr float kFrame = 1.f / 60;

std::unique_ptr<Game> quietGame() {
  auto game = std::make_unique<Game>(GameConfig{.logToFile = false, .name = "bench"});
  game->log().setEcho(false);
  return game;
}

void BM_BuildCity(benchmark::State& state) {
  for (auto _ : state) {
    auto game = quietGame();
    benchmark::DoNotOptimize(&buildCity(*game, loadCityLayout(cityLayoutPath(), game->log())));
  }
}
BENCHMARK(BM_BuildCity)->Unit(benchmark::kMillisecond);

/// A game in the play scene, solo, over an in-memory transport (so runs never
/// wait on the solo UDP port), with its bike spawned.
std::unique_ptr<Game> gameInPlayScene(InMemoryHub& hub) {
  auto game = quietGame();
  registerGameContent(*game);
  write(prefsOf(*game), kMode, kModeSolo);
  game->scenes().load(kPlayScene);
  game->frame(kFrame);
  NetworkManager::instance(*game)->setTransport(std::make_unique<InMemoryTransport>(hub, "solo"));
  for (int i = 0; i < 5; ++i) game->frame(kFrame);
  return game;
}

void BM_EnterPlayScene(benchmark::State& state) {
  for (auto _ : state) {
    InMemoryHub hub;
    benchmark::DoNotOptimize(gameInPlayScene(hub).get());
  }
}
BENCHMARK(BM_EnterPlayScene)->Unit(benchmark::kMillisecond);

void BM_PlaySceneFrame(benchmark::State& state) {
  InMemoryHub hub;
  auto game = gameInPlayScene(hub);
  for (auto _ : state) game->frame(kFrame);
}
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rl
