// CPU time of one engine step (behaviours + physics) with many bikes riding,
// with the bike controller and with the same bodies left to the physics alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "game/bike/moto_controller.h"
#include "game/content/bikes/bike_templates.h"

namespace rl {
namespace {

struct Fleet {
  explicit Fleet(int bikes, bool controlled) : game(GameConfig{.logToFile = false, .name = "bench"}) {
    game.log().setEcho(false);
    for (int z = -1; z <= 10; ++z) {
      GameObject& tile = game.create("ground");
      tile.transform().setPosition({0, -0.5f, z * 100.f});
      tile.addComponent<BoxCollider>().setSize({400, 1, 100});
    }
    registerBikeTemplates(game);
    for (int i = 0; i < bikes; ++i) {
      GameObject& bike = game.templates().instantiate(bikeTemplateId(i % bikeTemplateCount()),
                                                      {(i % 16) * 6.f - 45, 0.02f, (i / 16) * 8.f}, {});
      MotoController* moto = bike.getComponent<MotoController>();
      if (controlled) motos.push_back(moto);
      else game.destroy(*moto);
    }
    game.frame(0.02f);
  }
  void step() {
    for (MotoController* m : motos) {  // autopilot: throttle and a slight steer
      m->customAccelerationAxis = 1;
      m->rawCustomAccelerationAxis.setValue(2);
      m->customSteerAxis = 0.05f;
      m->customLeanAxis.setValue(0.05f);
    }
    game.frame(0.02f);
  }
  Game game;
  std::vector<MotoController*> motos;
};

void run(benchmark::State& state, bool controlled) {
  const int bikes = static_cast<int>(state.range(0));
  Fleet fleet(bikes, controlled);
  for (auto _ : state) fleet.step();
  state.counters["per_bike_us"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * bikes,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_BikesRiding(benchmark::State& state) { run(state, true); }
void BM_RawBikeBodies(benchmark::State& state) { run(state, false); }

BENCHMARK(BM_BikesRiding)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBikeBodies)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rl
