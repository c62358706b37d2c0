// The rig pass: where it runs in the frame, the solving order, and that
// results never accumulate from frame to frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/multi_aim_constraint.h"
#include "engine/anim/multi_parent_constraint.h"
#include "engine/anim/rig_solver.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/two_bone_ik_constraint.h"
#include "rig_fixture.h"

namespace rl::test {
namespace {

/// A small body: hips following a seat, a leg reaching for a peg, a head
/// looking at a point, and an animator on the skeleton.
struct RiderScene {
  Game game{quietGame()};
  Transform& rider = node(game, "rider", nullptr, {});
  Transform& hips = node(game, "hips", &rider, {0, 1, 0});
  Transform& thigh = node(game, "thigh", &hips, {0.1f, 0, 0});
  Transform& shin = node(game, "shin", &thigh, {0, -0.45f, 0});
  Transform& foot = node(game, "foot", &shin, {0, -0.45f, 0});
  Transform& spine = node(game, "spine", &hips, {0, 0.3f, 0});
  Transform& head = node(game, "head", &spine, {0, 0.4f, 0});
  Transform& seat = node(game, "seat", nullptr, {0, 0.9f, 0});
  Transform& peg = node(game, "peg", nullptr, {0.15f, 0.35f, 0.3f});
  Transform& lookAt = node(game, "look at", nullptr, {0.5f, 1.8f, 3});
  Skeleton& skeleton = rider.gameObject().addComponent<Skeleton>();
  Animator& animator = rider.gameObject().addComponent<Animator>();
  // The constraints live on objects of their own, outside the rider, and reach its bones by
  // reference.
  MultiParentConstraint& hipIK = game.create("hipIK").addComponent<MultiParentConstraint>();
  TwoBoneIKConstraint& legIK = game.create("legIK").addComponent<TwoBoneIKConstraint>();
  MultiAimConstraint& headIK = game.create("headIK").addComponent<MultiAimConstraint>();

  RiderScene() {
    hipIK.setConstrainedObject(hips);
    // The seat must be at its rest place here, as the offset is captured now: the hips at (0, 1,
    // 0) are 0.1 above the seat at (0, 0.9, 0).
    hipIK.addSource(seat);
    legIK.setBones(thigh, shin, foot);
    legIK.setTarget(&peg);
    headIK.setConstrainedObject(head);
    headIK.addSource(lookAt);
    // The pose holds the spine alone, so the leg's animated pose stays the one it was built with.
    Pose lean;
    lean.setRotation("spine", Quat::fromEuler(15, 0, 0));
    animator.play(lean);
  }
  void frame() { game.frame(1.f / 60); }
  // Tests index into this list (1 thigh, 2 shin, 3 foot), so the order must be kept.
  std::vector<LocalPose> pose() const {
    return {LocalPose(hips), LocalPose(thigh), LocalPose(shin), LocalPose(foot), LocalPose(spine), LocalPose(head)};
  }
};

TEST(RigSolver, OneSolverPerGame) {
  Game a(quietGame()), b(quietGame());
  EXPECT_EQ(&rigOf(a), &rigOf(a));
  EXPECT_NE(&rigOf(a), &rigOf(b));
  EXPECT_EQ(a.system<RigSolver>(), &rigOf(a));
}

TEST(RigSolver, SolvesByStageThenDepthThenActivationOrder) {
  ChainScene s;
  Transform& deepRoot = node(s.game, "deep", &s.tip, {0, -0.1f, 0});
  Transform& deepMid = node(s.game, "deepMid", &deepRoot, {0, -0.1f, 0});
  Transform& deepTip = node(s.game, "deepTip", &deepMid, {0, -0.1f, 0});
  // The constraint is created and given its bones and target in one call, so the order of the
  // calls below is the order of activation.
  auto twoBone = [&](Transform& root, Transform& mid, Transform& tip) -> TwoBoneIKConstraint& {
    auto& c = s.game.create("ik").addComponent<TwoBoneIKConstraint>();
    c.setBones(root, mid, tip);
    c.setTarget(&s.target);
    return c;
  };
  auto& aim = s.game.create("aim").addComponent<MultiAimConstraint>();
  aim.setConstrainedObject(s.rig);  // the shallowest of all, but aims come last
  auto& deepIK = twoBone(deepRoot, deepMid, deepTip);
  auto& legIK = twoBone(s.root, s.mid, s.tip);
  auto& follow = s.game.create("follow").addComponent<MultiParentConstraint>();
  follow.setConstrainedObject(s.tip);  // deep, but multi-parents come first
  auto& secondLegIK = twoBone(s.root, s.mid, s.tip);
  auto& switchedOff = twoBone(s.root, s.mid, s.tip);
  switchedOff.setEnabled(false);
  auto& weightless = twoBone(s.root, s.mid, s.tip);
  weightless.setWeight(0);

  // The multi-parent leads by its stage although its bone is deep. Among the two-bone constraints,
  // deepIK was activated first but its root lies three levels below the leg's, so it follows both
  // leg constraints, and those two tie on depth and keep activation order. The aim was activated
  // before all of them and still ends the list. The disabled and the zero-weight constraints are
  // left out.
  const std::vector<RigConstraint*> expected{&follow, &legIK, &secondLegIK, &deepIK, &aim};
  EXPECT_EQ(rigOf(s.game).solveOrder(), expected);

  // Re-enabling keeps the place of first activation.
  legIK.setEnabled(false);
  legIK.setEnabled(true);
  // If enabling counted as a new activation, legIK would now come after secondLegIK.
  EXPECT_EQ(rigOf(s.game).solveOrder(), expected);
}

TEST(RigSolver, SameInputsGiveTheSamePoseEveryFrame) {
  RiderScene s;
  // Moved after the offset was captured, so the hips should land 0.1 above the new seat position,
  // at (0, 0.9, 0.1).
  s.seat.setPosition({0, 0.8f, 0.1f});
  s.frame();
  const std::vector<LocalPose> first = s.pose();
  expectNear(s.hips.position(), {0, 0.9f, 0.1f}, 1e-4f, "the hips followed the seat");
  for (int i = 0; i < 100; ++i) s.frame();
  // The comparison has no tolerance: a solve that started from last frame's result instead of the
  // animated pose would show up even as a rounding difference.
  EXPECT_EQ(s.pose(), first) << "no drift over 100 frames";
}

TEST(RigSolver, ResultsDoNotAccumulateWhenTargetsComeBack) {
  RiderScene s;
  s.frame();
  const std::vector<LocalPose> first = s.pose();
  // The last step puts the look-at point at z = 3 - 4.9 = -1.9, so the head is led from in front
  // of the rider to behind, while the hips and the leg follow their own moving targets.
  for (int i = 0; i < 50; ++i) {
    s.peg.setPosition({0.15f + 0.01f * i, 0.35f, 0.3f - 0.005f * i});
    s.seat.setPosition({0, 0.9f - 0.002f * i, 0.003f * i});
    s.lookAt.setPosition({-0.5f, 1.8f, 3.f - 0.1f * i});
    s.frame();
  }
  // The starting values are written again as literals instead of stepping back, so the inputs are
  // bit for bit the same and the poses can be compared exactly.
  s.peg.setPosition({0.15f, 0.35f, 0.3f});
  s.seat.setPosition({0, 0.9f, 0});
  s.lookAt.setPosition({0.5f, 1.8f, 3});
  s.frame();
  EXPECT_EQ(s.pose(), first);
}

TEST(RigSolver, AConstraintSwitchedOffOrDestroyedLeavesTheAnimatedPose) {
  RiderScene s;
  // Taken before the first frame, while no constraint has written to the bones yet.
  const std::vector<LocalPose> bind = s.pose();  // nothing animates the leg
  s.frame();
  // The leg must first have been moved by the IK, or finding it at its bind pose later would prove
  // nothing.
  ASSERT_NE(LocalPose(s.thigh), bind[1]);
  s.legIK.setEnabled(false);
  s.frame();
  EXPECT_EQ(LocalPose(s.thigh), bind[1]);
  EXPECT_EQ(LocalPose(s.shin), bind[2]);
  EXPECT_EQ(LocalPose(s.foot), bind[3]);

  s.legIK.setEnabled(true);
  s.frame();
  ASSERT_NE(LocalPose(s.thigh), bind[1]);
  // Destroying the object must have the same effect as disabling: after one more frame the thigh
  // is back at its bind pose.
  s.game.destroy(s.legIK.gameObject());
  s.frame();
  EXPECT_EQ(LocalPose(s.thigh), bind[1]);
}

TEST(RigSolver, AGameWriteToAConstrainedBoneBecomesItsAnimatedPose) {
  RiderScene s;
  s.frame();
  const Quat bent = Quat::fromEuler(-40, 0, 0);
  // At this moment the bone holds last frame's solved rotation. The write has to replace the
  // remembered animated pose, not be overwritten by it. With the weight at 0 below, the constraint
  // adds nothing, so the rotation read after the frame is the animated one.
  s.thigh.setLocalRotation(bent);  // e.g. a behaviour posing the leg itself
  s.legIK.setWeight(0);
  s.frame();
  EXPECT_EQ(s.thigh.localRotation(), bent);
}

TEST(RigSolver, LateUpdateSeesThisFramesAnimatedAndSolvedPose) {
  RiderScene s;
  // It records the pose during lateUpdate itself, because a check after the frame could not tell
  // whether the bones were written before or after that call. The foot shows that the rig was
  // solved, the spine that the animator had run.
  struct Watcher : Behaviour {
    Transform* foot = nullptr;
    Transform* spine = nullptr;
    Vec3 footSeen;
    Quat spineSeen;
    void lateUpdate() override {
      footSeen = foot->position();
      spineSeen = spine->localRotation();
    }
  };
  Watcher& w = s.game.create("watcher").addComponent<Watcher>();
  w.foot = &s.foot;
  w.spine = &s.spine;
  s.frame();
  expectNear(w.footSeen, s.peg.position(), 1e-3f, "the leg reached the peg before lateUpdate");
  expectSameRotation(w.spineSeen, Quat::fromEuler(15, 0, 0), 1e-3f, "the animated lean");
}

TEST(RigSolver, HipsAreFollowedBeforeTheLegReachesFromThem) {
  RiderScene s;
  // The peg stays where it was, about 0.66 from the moved thigh and so within the leg's 0.9 reach.
  s.seat.setPosition({0, 0.9f, 0.2f});  // hips move forward by 0.2
  s.frame();
  expectNear(s.hips.position(), {0, 1, 0.2f}, 1e-4f);
  // Had the leg been solved first, the hips would then have carried the foot 0.2 past the peg.
  expectNear(s.foot.position(), s.peg.position(), 1e-3f, "the leg solved from the moved hips");
}

}  // namespace
}  // namespace rl::test
