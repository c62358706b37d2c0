// Multi-parent: following one or several weighted parents with the offsets
// captured when they were added.
#include <gtest/gtest.h>

#include "engine/anim/multi_parent_constraint.h"
#include "rig_fixture.h"

namespace rl::test {
namespace {

/// A hips bone at (0, 1, 0) turned a little, and two parents to follow: a
/// seat at (0, 0.8, 0.2) and a footrest at (0, 0.3, 0.5).
struct HipsScene {
  Game game{quietGame()};
  Transform& hips = node(game, "hips", nullptr, {0, 1, 0}, Quat::fromEuler(0, 30, 0));
  Transform& seat = node(game, "seat", nullptr, {0, 0.8f, 0.2f});
  Transform& footrest = node(game, "footrest", nullptr, {0, 0.3f, 0.5f}, Quat::fromEuler(10, 0, 0));
  MultiParentConstraint& follow = game.create("hipIK").addComponent<MultiParentConstraint>();
  HipsScene() { follow.setConstrainedObject(hips); }
  void frame() { game.frame(1.f / 60); }
};

TEST(MultiParent, FollowsASingleParentAsItsChild) {
  HipsScene s;
  s.follow.addSource(s.seat);
  // Hips as the seat's child: 0.2 above and 0.2 behind it, turned 30 degrees.
  s.seat.setPositionAndRotation({2, 0.5f, 3}, Quat::fromEuler(0, 90, 0));
  s.frame();
  expectNear(s.hips.position(), s.seat.transformPoint({0, 0.2f, -0.2f}), 1e-4f);
  expectSameRotation(s.hips.rotation(), Quat::fromEuler(0, 90, 0) * Quat::fromEuler(0, 30, 0), 0.01f);
}

TEST(MultiParent, AveragesWeightedParents) {
  struct Case {
    float seatWeight, footrestWeight;
    float seatShare;  // of the move of the seat; the footrest stays put
    const char* what;
  } cases[] = {
      {1, 1, 0.5f, "equal weights share evenly"},
      {0.75f, 0.25f, 0.75f, "weights summing to one"},
      {1, 0.5f, 2.f / 3, "over-full weights are scaled to sum to one"},
      {0.5f, 0, 0.5f, "under-full weights leave the rest animated"},
      {0, 0, 0, "no weight, no move"},
  };
  for (const Case& c : cases) {
    HipsScene s;
    s.follow.addSource(s.seat, c.seatWeight);
    s.follow.addSource(s.footrest, c.footrestWeight);
    s.seat.setPosition(s.seat.position() + Vec3{0, 0, 0.6f});
    s.frame();
    expectNear(s.hips.position(), Vec3{0, 1, 0.6f * c.seatShare}, 1e-4f, c.what);
  }
}

TEST(MultiParent, BlendsRotationsOfBothParents) {
  HipsScene s;
  s.follow.addSource(s.seat);
  s.follow.addSource(s.footrest);
  s.seat.setRotation(Quat::fromEuler(0, 40, 0));  // turns the seat's proposal by 40 degrees
  s.frame();
  expectSameRotation(s.hips.rotation(), Quat::fromEuler(0, 20, 0) * Quat::fromEuler(0, 30, 0), 0.05f);
}

TEST(MultiParent, ConstraintWeightBlendsOverTheAnimatedPose) {
  HipsScene s;
  s.follow.addSource(s.seat);
  s.follow.setWeight(0.25f);
  s.seat.setPosition({0, 0.8f, 1.2f});
  s.frame();
  expectNear(s.hips.position(), {0, 1, 0.25f}, 1e-4f);
}

TEST(MultiParent, PositionOrRotationAlone) {
  HipsScene s;
  s.follow.addSource(s.seat);
  s.follow.setConstrainRotation(false);
  s.seat.setPositionAndRotation({0, 0.8f, 1.2f}, Quat::fromEuler(0, 90, 0));
  s.frame();
  expectNear(s.hips.position(), s.seat.transformPoint({0, 0.2f, -0.2f}), 1e-4f);
  expectSameRotation(s.hips.rotation(), Quat::fromEuler(0, 30, 0), 1e-3f, "rotation left animated");
}

TEST(MultiParent, CaptureOffsetsTakesTheCurrentPosesAsTheNewRest) {
  HipsScene s;
  s.follow.addSource(s.seat);
  s.follow.setWeight(0);
  s.frame();
  s.hips.setPosition({0, 1.5f, 0});  // the rider moves up on the seat
  s.follow.captureOffsets();
  s.follow.setWeight(1);
  s.seat.setPosition({1, 0.8f, 0.2f});
  s.frame();
  expectNear(s.hips.position(), {1, 1.5f, 0}, 1e-4f);
}

TEST(MultiParent, ADestroyedParentIsSkipped) {
  HipsScene s;
  s.follow.addSource(s.seat);
  s.follow.addSource(s.footrest);
  s.game.destroy(s.footrest.gameObject());
  s.frame();  // the footrest is removed at the end of this frame
  s.seat.setPosition({0, 0.8f, 0.5f});
  s.frame();
  expectNear(s.hips.position(), {0, 1, 0.3f}, 1e-4f);
}

}  // namespace
}  // namespace rl::test
