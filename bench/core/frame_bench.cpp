// Cost of the frame loop per behaviour call, to watch as the engine grows.
#include <benchmark/benchmark.h>

#include "engine/core/game.h"

namespace rl {
namespace {

struct Ticker : Behaviour {
  int updates = 0;
  void fixedUpdate() override { ++updates; }
  void update() override { ++updates; }
  void lateUpdate() override { ++updates; }
};

struct Waiter : Behaviour {
  Routine tick() {
    for (;;) co_await NextFrame{};
  }
  void start() override { startRoutine(tick()); }
};

GameConfig benchConfig() {
  GameConfig config;
  config.logToFile = false;
  return config;
}

/// N behaviours on N objects under a few roots, one fixed step per frame:
/// three calls per behaviour and frame (fixedUpdate, update, lateUpdate).
void FrameWithBehaviours(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Game game(benchConfig());
  for (int i = 0; i < count; ++i) {
    GameObject& parent = game.create("group");
    game.create("ticker", &parent.transform()).addComponent<Ticker>();
  }
  game.frame(0.02f);  // start() for everyone
  for (auto _ : state) game.frame(0.02f);
  state.SetItemsProcessed(state.iterations() * count * 3);
  state.SetLabel("items = behaviour calls");
}
BENCHMARK(FrameWithBehaviours)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// N routines each resuming once per frame.
void FrameWithRoutines(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Game game(benchConfig());
  for (int i = 0; i < count; ++i) game.create("waiter").addComponent<Waiter>();
  game.frame(0.02f);
  for (auto _ : state) game.frame(0.02f);
  state.SetItemsProcessed(state.iterations() * count);
  state.SetLabel("items = routine resumes");
}
BENCHMARK(FrameWithRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// Creating and destroying objects with a behaviour each, a batch per frame.
void CreateAndDestroy(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Game game(benchConfig());
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) game.destroy(game.create("temp").addComponent<Ticker>().gameObject());
    game.frame(0.02f);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(CreateAndDestroy)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rl
