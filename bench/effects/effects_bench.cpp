// What the lights, siren, exhaust heat and tricks cost per bike and frame:
// 16 police bikes (signals, brake light, siren, exhaust, the rider's tricks),
// each frame's calls of those behaviours alone (the blink, the siren swap,
// the heat step and its recolouring, the trick's progress, limb weights,
// ground ray and handlebar), with everything switched on and posing, and
// with everything idle. Reported per bike.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/sound_system.h"
#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/moto_controller.h"
#include "game/content/scenes/game_content.h"
#include "game/effects/esquentar_escape.h"
#include "game/effects/pisca_alerta_setas_system.h"
#include "game/effects/siren_system.h"
#include "game/rider/crash/moto_status.h"
#include "game/rider/tricks/trick.h"
#include "game/rider/tricks/tricks_controller.h"

namespace rl {
namespace {

constexpr int kBikes = 16;
constexpr float kStep = 0.02f;
/// The foot-down trick: the one that casts a ray every frame.
constexpr int kFootDownTrick = 2;

struct EffectsOfBike {
  PiscaAlertaSetasSystem* lights;
  SirenSystem* siren;
  EsquentarEscape* heat;
  Trick* trick;
};

class Fleet {
 public:
  explicit Fleet(bool active) : game_(GameConfig{.logToFile = false, .name = "bench"}) {
    game_.log().setEcho(false);
    game_.addSystem(std::make_unique<SoundSystem>(game_, SoundSystem::Output::Headless));
    registerGameContent(game_);
    GameObject& ground = game_.create("ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({400, 1, 400});
    for (int i = 0; i < kBikes; ++i) add(static_cast<float>(i) * 4, active);
    for (int i = 0; i < 5; ++i) game_.frame(kStep);
  }

  /// One frame of every effect behaviour of every bike.
  void frame() {
    for (const EffectsOfBike& b : bikes_) {
      b.lights->update();
      b.siren->update();
      b.heat->update();
      b.heat->fixedUpdate();
      b.trick->update();
      b.trick->lateUpdate();
    }
  }
  bool posing() const { return bikes_.front().trick->onTrick; }

 private:
  void add(float x, bool active) {
    GameObject& bike = game_.templates().instantiate("bike3", {x, 0.3f, 0}, Quat::identity());
    auto* body = bike.getComponent<RigidBody>();
    body->setKinematic(true);
    body->setRotation(Quat::fromEuler(-40, 0, 0));  // held on a wheelie: the nose 40 degrees up
    bike.getComponent<MotoStatus>()->safeTime = 1e9f;
    auto* tricks = bike.getComponent<TricksController>();
    EffectsOfBike b{bike.getComponent<PiscaAlertaSetasSystem>(), bike.getComponent<SirenSystem>(),
                    bike.getComponentInChildren<EsquentarEscape>(), tricks->tricks.at(kFootDownTrick).get()};
    game_.frame(kStep);  // first frames, then the bike's controller stays out of the measurement
    bike.getComponent<MotoController>()->setEnabled(false);
    if (active) {
      b.lights->ActivatePiscaAlerta();
      b.lights->luzDeFreio.setValue(true);
      b.siren->StartStopSiren();
      b.heat->IniciarAquecimento();
      tricks->Active.setValue(kFootDownTrick);
    }
    bikes_.push_back(b);
  }

  Game game_;
  std::vector<EffectsOfBike> bikes_;
};

void runFleet(benchmark::State& state, bool active) {
  Fleet fleet(active);
  if (active && !fleet.posing()) state.SkipWithError("the trick does not pose");
  for (auto _ : state) fleet.frame();
  state.SetItemsProcessed(state.iterations() * kBikes);
  // Seconds per bike and frame.
  state.counters["per_bike_frame"] = benchmark::Counter(static_cast<double>(state.iterations() * kBikes),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EffectsPerBikeAllOn(benchmark::State& state) { runFleet(state, true); }
void BM_EffectsPerBikeIdle(benchmark::State& state) { runFleet(state, false); }
BENCHMARK(BM_EffectsPerBikeAllOn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EffectsPerBikeIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rl
