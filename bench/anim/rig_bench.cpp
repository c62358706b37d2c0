// The rig pass over a crowd of seated riders, each the game's own rider rig
// (the seated pose with breathing, the hip, chest, head, foot and hand
// constraints), with the posing behaviours switched off so that only the
// pass is timed: riders a view sees are posed every frame, riders nobody
// sees are culled (their animators' clocks still run).
#include <benchmark/benchmark.h>

#include "engine/anim/animator.h"
#include "engine/core/game.h"
#include "game/content/rider/rider_template.h"
#include "game/rider/moto_anim_controller.h"
#include "game/rider/moto_procedural_ik_handler.h"

namespace rl {
namespace {

constexpr float kFrame = 1.f / 60;

void BM_SeatedRiders(benchmark::State& state) {
  const int riders = static_cast<int>(state.range(0));
  const bool seen = state.range(1) != 0;
  Game game(GameConfig{.logToFile = false, .name = "bench"});
  game.log().setEcho(false);
  for (int i = 0; i < riders; ++i) {
    GameObject& rider = buildRider(game, nullptr, RiderSeating{});
    rider.transform().setPosition({2.f * static_cast<float>(i), 1, 0});
    rider.getComponent<MotoAnimController>()->setEnabled(false);
    rider.getComponent<MotoProceduralIKHandler>()->setEnabled(false);
    for (Animator* animator : rider.getComponentsInChildren<Animator>())
      animator->setCullingMode(seen ? AnimatorCullingMode::AlwaysAnimate : AnimatorCullingMode::CullUpdateTransforms);
  }
  game.frame(kFrame);
  for (auto _ : state) game.frame(kFrame);
  state.SetItemsProcessed(state.iterations() * riders);
  state.SetLabel(seen ? "seen" : "unseen");
}
BENCHMARK(BM_SeatedRiders)->Args({64, 1})->Args({64, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rl
