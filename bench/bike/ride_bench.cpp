// CPU time of one engine step (behaviours + physics) with many bikes riding,
// and beside it what Bullet's own step of those same bodies took within it
// (bullet_us), so that everything around Bullet reads as the difference.
//
// Every bike rides its own closed 60 x 30 m loop on one flat ground under an
// autopilot at a steady cruise, so the bikes stay on the ground, upright and
// apart however long the benchmark runs; "fallen" counts the bikes that were
// not riding on the ground at the end (it should read 0), "kmh" is their mean
// speed over the run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "game/bike/moto_controller.h"
#include "game/content/bikes/bike_templates.h"
#include "game/ride/autopilot.h"

namespace rl {
namespace {

constexpr float kStep = 0.02f;
constexpr float kLoopLength = 60, kLoopWidth = 30;
/// Distance between the centres of neighbouring loops.
constexpr float kPitch = 80;
constexpr int kLoopsPerRow = 16;
constexpr int kWarmUpSteps = 100;
constexpr int kSampleSteps = 25;

/// Bike i's loop, counter-clockwise seen from above, starting at its first corner.
std::vector<Vec2> loopOf(int i) {
  const Vec2 centre{kPitch * static_cast<float>(i % kLoopsPerRow), kPitch * static_cast<float>(i / kLoopsPerRow)};
  const float x = kLoopWidth / 2, z = kLoopLength / 2;
  return {centre + Vec2{x, -z}, centre + Vec2{x, z}, centre + Vec2{-x, z}, centre + Vec2{-x, -z}};
}

struct Fleet {
  explicit Fleet(int bikes) : game(GameConfig{.logToFile = false, .name = "bench"}) {
    game.log().setEcho(false);
    const float extent = kPitch * kLoopsPerRow;
    GameObject& ground = game.create("ground");
    ground.transform().setPosition({extent / 2 - kPitch, -0.5f, extent / 2 - kPitch});
    ground.addComponent<BoxCollider>().setSize({extent + 2 * kPitch, 1, extent + 2 * kPitch});
    registerBikeTemplates(game);
    for (int i = 0; i < bikes; ++i) {
      std::vector<Vec2> route = loopOf(i);
      const Vec2 start = route[0] + (route[1] - route[0]) * 0.2f;  // on the first straight, heading +z
      GameObject& bike = game.templates().instantiate(bikeTemplateId(i % bikeTemplateCount()),
                                                      {start.x, 0.02f, start.y}, {});
      motos.push_back(bike.getComponent<MotoController>());
      Autopilot& pilot = bike.addComponent<Autopilot>();
      pilot.moto = motos.back();
      pilot.route = std::move(route);
      pilot.settings.cruiseSpeed = 8;
      pilot.settings.cornerSpeed = 5;
    }
    for (int i = 0; i < kWarmUpSteps; ++i) game.frame(kStep);
  }

  std::vector<Vec3> positions() const {
    std::vector<Vec3> at;
    for (MotoController* m : motos) at.push_back(m->transform().position());
    return at;
  }

  int fallen() const {
    int count = 0;
    for (MotoController* m : motos) {
      const Transform& t = m->transform();
      const bool riding = t.position().y > -0.1f && t.position().y < 2 && t.up().y > 0.7f;
      count += riding ? 0 : 1;
    }
    return count;
  }

  Game game;
  std::vector<MotoController*> motos;
};

void BM_BikesRiding(benchmark::State& state) {
  const int bikes = static_cast<int>(state.range(0));
  Fleet fleet(bikes);
  const Physics& physics = physicsOf(fleet.game);
  const double bulletBefore = physics.bulletSeconds();
  std::vector<Vec3> from = fleet.positions();
  double travelled = 0;
  long step = 0;
  for (auto _ : state) {
    fleet.game.frame(kStep);
    if (++step % kSampleSteps == 0) {  // sampled twice a second, so corners are hardly cut
      const std::vector<Vec3> to = fleet.positions();
      for (size_t i = 0; i < to.size(); ++i) travelled += distance(from[i], to[i]);
      from = to;
    }
  }
  const double steps = static_cast<double>(state.iterations());
  const double bulletPerStep = (physics.bulletSeconds() - bulletBefore) / steps;
  state.counters["per_bike_us"] = benchmark::Counter(steps * bikes, benchmark::Counter::kIsRate |
                                                                        benchmark::Counter::kInvert);
  state.counters["bullet_us"] = bulletPerStep * 1e6;
  state.counters["fallen"] = fleet.fallen();
  const double sampledSeconds = static_cast<double>(step / kSampleSteps * kSampleSteps) * kStep;
  state.counters["kmh"] = sampledSeconds > 0 ? travelled / bikes / sampledSeconds * 3.6 : 0;
}

BENCHMARK(BM_BikesRiding)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rl
