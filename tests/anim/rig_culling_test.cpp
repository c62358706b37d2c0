// Culled rigs: an animator culled out of view writes nothing, and neither do
// its rig's constraints, while its clock runs on; written late, the rig holds
// to the bit what an always-animated twin holds.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/rig_solver.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/two_bone_ik_constraint.h"
#include "rig_fixture.h"

namespace rl::test {
namespace {

/// A model (animator, skeleton and bones: hips, a breathing spine, an arm)
/// whose arm reaches for a target that moves every frame; the reaching
/// constraint sits outside the model, so it still runs while the model is hidden.
struct ReachScene {
  Game game{quietGame()};
  Transform& model = node(game, "model", nullptr, {});
  Transform& hips = node(game, "hips", &model, {0, 1, 0}, Quat::fromEuler(0, 10, 0));
  Transform& spine = node(game, "spine", &hips, {0, 0.2f, 0});
  Transform& arm = node(game, "arm", &spine, {0.2f, 0.3f, 0});
  Transform& foreArm = node(game, "foreArm", &arm, {0.3f, 0, 0});
  Transform& hand = node(game, "hand", &foreArm, {0.3f, 0, 0});
  Transform& target = node(game, "target", nullptr, {0.5f, 1.1f, 0.3f});
  Skeleton& skeleton = model.gameObject().addComponent<Skeleton>();
  Animator& animator = model.gameObject().addComponent<Animator>();
  TwoBoneIKConstraint& reach = game.create("reach").addComponent<TwoBoneIKConstraint>();
  int frames = 0;

  explicit ReachScene(AnimatorCullingMode mode) {
    animator.setCullingMode(mode);
    reach.setBones(arm, foreArm, hand);
    reach.setTarget(&target);
    animator.play(bent(20));
    Breathing breathing;
    breathing.enabled = true;
    breathing.bones = {"spine"};
    animator.setBreathing(breathing);
  }
  /// The spine alone: a fade to it lets the forearm go.
  static Pose leaning(float degrees) {
    Pose p;
    p.setRotation("spine", Quat::fromEuler(degrees, 0, 0));
    return p;
  }
  static Pose bent(float degrees) {
    Pose p;
    p.setRotation("spine", Quat::fromEuler(degrees, 0, 0));
    p.setRotation("foreArm", Quat::fromEuler(0, degrees, 0));
    return p;
  }
  void frame(int count = 1) {
    for (int i = 0; i < count; ++i, ++frames) {
      target.setPosition({0.5f, 1.1f + 0.01f * static_cast<float>(frames), 0.3f});
      game.frame(1.f / 60);
    }
  }
  std::vector<LocalPose> pose() const {
    return {LocalPose(hips), LocalPose(spine), LocalPose(arm), LocalPose(foreArm), LocalPose(hand)};
  }
};

/// What happens to both twins after 20 frames, before 20 more.
struct Story {
  const char* name;
  void (*midway)(ReachScene&);
  /// The culled animator writes its bones (not its constraints') before it is
  /// posed: every pass of a fade, or the pose it owes when it plays another.
  bool writesBones = false;
};

class CulledRig : public testing::TestWithParam<Story> {};

TEST_P(CulledRig, WrittenLateHoldsWhatAnAlwaysAnimatedTwinHolds) {
  ReachScene always(AnimatorCullingMode::AlwaysAnimate), culled(AnimatorCullingMode::CullUpdateTransforms);
  const std::vector<LocalPose> bind = culled.pose();
  for (ReachScene* s : {&always, &culled}) {
    s->frame(20);
    GetParam().midway(*s);
    s->frame(20);
  }
  EXPECT_TRUE(always.animator.posedInLastPass());
  EXPECT_FALSE(culled.animator.posedInLastPass());
  if (!GetParam().writesBones) {
    EXPECT_EQ(culled.pose(), bind) << "nothing wrote the culled rig";
  }
  EXPECT_TRUE(culled.game.system<RigSolver>()->solveOrder().empty()) << "its constraint is left out";

  culled.animator.poseNow();
  EXPECT_TRUE(culled.animator.posedInLastPass());
  EXPECT_EQ(culled.pose(), always.pose());
}

INSTANTIATE_TEST_SUITE_P(
    Stories, CulledRig,
    testing::Values(Story{"HeldPoseWithBreathing", [](ReachScene&) {}},
                    Story{"CrossFading", [](ReachScene& s) { s.animator.play(ReachScene::bent(60), 1.f); }, true},
                    Story{"CrossFadeOver", [](ReachScene& s) { s.animator.play(ReachScene::leaning(60), 0.1f); }, true},
                    // Hidden, the animator stops; its constraint still reaches for the target.
                    Story{"ModelHidden", [](ReachScene& s) { s.model.gameObject().setActive(false); }},
                    Story{"PlayedWhileHidden",
                          [](ReachScene& s) {
                            s.model.gameObject().setActive(false);
                            s.animator.play(ReachScene::bent(60));
                          },
                          true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CulledRig, AlwaysAnimatedAgainItIsWrittenByThePassAsItsTwinIs) {
  ReachScene always(AnimatorCullingMode::AlwaysAnimate), culled(AnimatorCullingMode::CullUpdateTransforms);
  always.frame(30);
  culled.frame(30);
  culled.animator.setCullingMode(AnimatorCullingMode::AlwaysAnimate);
  always.frame();
  culled.frame();
  EXPECT_TRUE(culled.animator.posedInLastPass());
  EXPECT_EQ(culled.pose(), always.pose());
}

}  // namespace
}  // namespace rl::test
