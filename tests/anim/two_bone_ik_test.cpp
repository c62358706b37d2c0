// Two-bone IK on a small leg: reaching, stretching, bending to the hint side,
// and the weights.
#include <gtest/gtest.h>

#include "engine/anim/two_bone_ik_constraint.h"
#include "rig_fixture.h"

namespace rl::test {
namespace {

// Checks a two-bone IK constraint by running whole game frames on a 1 m leg and comparing the
// bones with positions worked out by hand. Each test builds a LegIK, whose constructor ties the
// constraint to the chain and its target, then sets poses, weights or the target and calls
// solveOnce to have the rig solved. Bone rotations set before that call act as the animated pose
// the solver starts from. The tip alone does not fix the result, since the knee can swing around
// the line from root to tip, so bendSide measures where the knee went.
struct LegIK : ChainScene {
  TwoBoneIKConstraint& ik = game.create("legIK").addComponent<TwoBoneIKConstraint>();
  LegIK() {
    ik.setBones(root, mid, tip);
    ik.setTarget(&target);
  }
  void solveOnce() { game.frame(1.f / 60); }
  /// Where mid sits off the line from root to tip, as a unit direction.
  Vec3 bendSide() const {
    // The projection removes the part along the root-tip line. On a straight chain nothing would
    // remain to give a direction, so call this with the knee bent.
    return projectOnPlane(mid.position() - root.position(), tip.position() - root.position()).normalized();
  }
};

TEST(TwoBoneIK, ReachesReachableTargetsWithinAMillimetre) {
  struct Case {
    Vec3 target;
    const char* what;
  } cases[] = {
      {{0.3f, 0.4f, 0.2f}, "down, out and forward"},
      {{0, 0.2f, 0.3f}, "forward below the knee"},
      {{-0.5f, 1.2f, 0.1f}, "above the root, to the left"},
      {{0, 0.05f, 0}, "almost at full stretch, straight down"},
      {{0.1f, 0.9f, 0.1f}, "close to the root: folded"},
      {{0, 1, -0.6f}, "behind, level with the root"},
  };
  for (const Case& c : cases) {
    // The targets lie between 0.17 and 0.95 from the root at (0, 1, 0). Two bones of 0.5 can reach
    // anything from 0 to 1 away, so each case has an exact solution.
    LegIK leg;
    leg.target.setPosition(c.target);
    leg.target.setRotation(Quat::fromEuler(20, 40, 10));
    leg.solveOnce();
    expectNear(leg.tip.position(), c.target, 1e-3f, c.what);
    expectSameRotation(leg.tip.rotation(), Quat::fromEuler(20, 40, 10), 0.05f, c.what);
    expectNear(leg.root.position(), {0, 1, 0}, 1e-6f, "the root stays put");
  }
}

TEST(TwoBoneIK, StretchesAlongTheLineTowardsAnUnreachableTarget) {
  // All three lie at least 2 from the root, twice the reach of the leg.
  for (Vec3 far : {Vec3{0.6f, -1, 0.8f}, Vec3{0, 3, 0}, Vec3{-2, 1, 0}}) {
    LegIK leg;
    leg.target.setPosition(far);
    leg.solveOnce();
    const Vec3 along = (far - Vec3{0, 1, 0}).normalized();
    expectNear(leg.mid.position(), Vec3{0, 1, 0} + along * 0.5f, 1e-3f, "mid on the line");
    expectNear(leg.tip.position(), Vec3{0, 1, 0} + along * 1.f, 1e-3f, "tip at full reach on the line");
  }
}

TEST(TwoBoneIK, BendsTowardsTheHintSide) {
  struct Case {
    Vec3 hint;
    Vec3 side;  // the expected direction of mid off the root-tip line
  } cases[] = {
      {{0, 0.5f, 2}, Vec3::forward()},
      {{0, 0.5f, -2}, Vec3::back()},
      {{-2, 0.5f, 0}, Vec3::left()},
      {{2, 0.5f, 0}, Vec3::right()},
  };
  for (const Case& c : cases) {
    LegIK leg;
    Transform& hint = node(leg.game, "knee hint", nullptr, c.hint);
    leg.ik.setHint(&hint);
    // The target is 0.7 straight below the root, which leaves the knee about 0.36 off the line. As
    // that line is vertical, the height of the hint plays no part and the side is its horizontal
    // direction.
    leg.target.setPosition({0, 0.3f, 0});
    leg.solveOnce();
    expectNear(leg.tip.position(), {0, 0.3f, 0}, 1e-3f);
    expectNear(leg.bendSide(), c.side, 1e-3f, "bend side");
  }
}

TEST(TwoBoneIK, WithoutHintKeepsTheAnimatedBendPlane) {
  LegIK leg;
  leg.mid.setLocalRotation(Quat::angleAxis(-30, Vec3::forward()));  // knee bent: shin swings left
  // The thigh now leans 15 degrees right and the shin 15 - 30 = -15, to the left, so the tip is
  // back under the root with the knee to the right. The target below is on the same vertical line,
  // which lets the two bend sides be compared directly.
  leg.root.setLocalRotation(Quat::angleAxis(15, Vec3::forward()));
  const Vec3 before = leg.bendSide();
  leg.target.setPosition({0, 0.25f, 0});
  leg.solveOnce();
  expectNear(leg.tip.position(), {0, 0.25f, 0}, 1e-3f);
  expectNear(leg.bendSide(), before, 0.05f, "same side as animated");
  EXPECT_GT(leg.bendSide().x, 0.9f) << "the knee stays out to the right";
}

TEST(TwoBoneIK, StraightChainWithoutHintBendsTowardsTheRootsForward) {
  LegIK leg;
  // A straight chain has no bend plane to keep. The root is not rotated, so its forward is the
  // world's +Z.
  leg.target.setPosition({0, 0.4f, 0});
  leg.solveOnce();
  expectNear(leg.tip.position(), {0, 0.4f, 0}, 1e-3f);
  expectNear(leg.bendSide(), Vec3::forward(), 1e-3f);
}

TEST(TwoBoneIK, WeightBlendsTheTipFromTheAnimatedPoseToTheTarget) {
  const Vec3 goal{0.4f, 0.5f, 0.3f};
  // The hip is at height 1 and the two bones of 0.5 hang straight down, so the tip starts at the
  // origin.
  const Vec3 animatedTip{0, 0, 0};
  struct Case {
    float weight, positionWeight;
    Vec3 tip;
  } cases[] = {
      {1, 1, goal},
      {0.5f, 1, lerp(animatedTip, goal, 0.5f)},
      {1, 0.5f, lerp(animatedTip, goal, 0.5f)},
      {0.5f, 0.5f, lerp(animatedTip, goal, 0.25f)},
  };
  // The two weights multiply: 0.5 and 0.5 move the tip a quarter of the way, to (0.1, 0.125,
  // 0.075).
  for (const Case& c : cases) {
    LegIK leg;
    leg.ik.setWeight(c.weight);
    leg.ik.setTargetPositionWeight(c.positionWeight);
    leg.target.setPosition(goal);
    leg.solveOnce();
    expectNear(leg.tip.position(), c.tip, 1e-3f);
  }
}

TEST(TwoBoneIK, WeightZeroLeavesTheAnimatedPoseExactly) {
  LegIK leg;
  leg.root.setLocalRotation(Quat::fromEuler(-20, 5, 0));
  leg.mid.setLocalRotation(Quat::fromEuler(35, 0, 0));
  // Copied after the bones are posed and before the first solve, to be compared without tolerance.
  const LocalPose root(leg.root), mid(leg.mid), tip(leg.tip);
  leg.ik.setWeight(0);
  leg.target.setPosition({0.5f, 0.5f, 0.5f});
  // Several frames, so that a small error added on each one would show.
  for (int i = 0; i < 3; ++i) leg.solveOnce();
  EXPECT_EQ(LocalPose(leg.root), root);
  EXPECT_EQ(LocalPose(leg.mid), mid);
  EXPECT_EQ(LocalPose(leg.tip), tip);
}

TEST(TwoBoneIK, RotationWeightZeroKeepsTheTipsCarriedRotation) {
  LegIK leg;
  leg.ik.setTargetRotationWeight(0);
  leg.target.setPosition({0, 0.2f, 0.3f});
  leg.target.setRotation(Quat::fromEuler(0, 90, 0));
  leg.solveOnce();
  // An unchanged local rotation means the tip turned along with the shin and ignored the target's
  // 90 degrees.
  expectSameRotation(leg.tip.localRotation(), Quat::identity(), 1e-3f, "tip keeps its local rotation");
}

TEST(TwoBoneIK, WeightIsClampedToTheUnitRange) {
  LegIK leg;
  leg.ik.setWeight(1.7f);
  EXPECT_EQ(leg.ik.weight(), 1.f);
  leg.ik.setWeight(-0.2f);
  EXPECT_EQ(leg.ik.weight(), 0.f);
}

TEST(TwoBoneIK, FollowsATargetMovedInUpdateWithinTheSameFrame) {
  LegIK leg;
  struct Mover : Behaviour {
    Transform* target = nullptr;
    // The position depends on the frame count, so each frame has its own target: z is 0.1 in the
    // first, 0.2 in the second.
    void update() override { target->setPosition({0, 0.2f, 0.1f * game().time().frameCount()}); }
  };
  leg.game.create("mover").addComponent<Mover>().target = &leg.target;
  for (int frame = 1; frame <= 4; ++frame) {
    leg.solveOnce();
    // A solve that used the previous frame's target would be 0.1 off, a hundred times the
    // tolerance. The last target is about 0.89 from the root, still within reach.
    expectNear(leg.tip.position(), {0, 0.2f, 0.1f * frame}, 1e-3f);
  }
}

}  // namespace
}  // namespace rl::test
