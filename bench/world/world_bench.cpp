// What entering the play scene costs: reading and building the city alone,
// then the whole scene (city, session, screen, camera) up to the local bike's
// first frames, and one frame of the running scene with its bike. Then the
// city full of autopilot riders, headless, as a host runs it: simulated
// seconds per second of CPU on one core, beside the same figure for Bullet's
// own steps alone.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>

#include "engine/core/game.h"
#include "engine/net/in_memory_transport.h"
#include "engine/net/network_manager.h"
#include "engine/physics/physics.h"
#include "game/bike/moto_controller.h"
#include "game/content/city/city_builder.h"
#include "game/content/scenes/game_content.h"
#include "game/content/scenes/play_scene_parts.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/ride/autopilot.h"
#include "game/ride/bot_riders.h"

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

/// `riders` autopilot bikes of the host's circling the city's street rings, as `--bots` rides them.
void addRiders(Game& game, int riders) {
  const CityPlan plan(loadCityLayout(cityLayoutPath(), game.log()).grid);
  const std::vector<std::string> templates = playableBikeTemplates();
  for (int i = 0; i < riders; ++i) {
    const std::vector<Vec2> route = botRoute(plan, i);
    if (MotoController* bot = spawnBotBike(game, templates[static_cast<size_t>(i) % templates.size()], i, route))
      addAutopilot(*bot, route);
  }
}

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Counters: sim_per_cpu, simulated seconds per second of the game thread's CPU time (1 = real
// time on one core; unlike wall time it does not count time lost to other programs);
// bullet_sim_per_cpu, the same for Bullet's own steps alone (the most the game could reach
// with nothing else to do); bullet_share, Bullet's part of the run; others_per_bullet,
// everything else (the game, the engine, the physics layer) per second of Bullet. Bullet's
// steps are timed on the real clock (a CPU clock would cost a system call a sub-step), so
// its CPU time is taken as the same share of the run's CPU time.
void BM_CityRiders(benchmark::State& state) {
  const int riders = static_cast<int>(state.range(0));
  InMemoryHub hub;
  auto game = gameInPlayScene(hub);
  addRiders(*game, riders);
  for (int i = 0; i < 60; ++i) game->frame(kFrame);  // the bikes are put down and set off
  const Physics& physics = physicsOf(*game);
  const double bulletBefore = physics.bulletSeconds();
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = threadCpuSeconds();
  for (auto _ : state) game->frame(kFrame);
  const double cpu = threadCpuSeconds() - cpuStart;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double bullet = physics.bulletSeconds() - bulletBefore;
  const double simulated = static_cast<double>(state.iterations()) * kFrame;
  state.counters["riders"] = static_cast<double>(game->findAll<Autopilot>().size());
  state.counters["sim_per_cpu"] = simulated / cpu;
  state.counters["bullet_sim_per_cpu"] = simulated / (bullet / wall * cpu);
  state.counters["bullet_share"] = bullet / wall;
  state.counters["others_per_bullet"] = (wall - bullet) / bullet;
}
BENCHMARK(BM_CityRiders)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond)->MinTime(5);

}  // namespace
}  // namespace rl
