// Multi-aim: pointing an axis at weighted targets, keeping up, limits.
#include <gtest/gtest.h>

#include "engine/anim/multi_aim_constraint.h"
#include "rig_fixture.h"

namespace rl::test {
namespace {

/// A head at (0, 1.6, 0) under a neck, looking along +Z, with targets to look at.
struct HeadScene {
  // Declared first because the node references below are initialised from it in declaration order.
  Game game{quietGame()};
  Transform& neck = node(game, "neck", nullptr, {0, 1.5f, 0});
  Transform& head = node(game, "head", &neck, {0, 0.1f, 0});
  MultiAimConstraint& aim = game.create("headIK").addComponent<MultiAimConstraint>();
  HeadScene() { aim.setConstrainedObject(head); }
  Transform& target(Vec3 at) { return node(game, "look at", nullptr, at); }
  void frame() { game.frame(1.f / 60); }
  // The aim axis is in the head's local space, so turning it by the head's rotation gives the
  // direction it points in the world.
  Vec3 aimDirection() const { return head.rotation() * aim.aimAxis(); }
};

TEST(MultiAim, PointsTheAimAxisAtTheTarget) {
  struct Case {
    Vec3 aimAxis, target;
    const char* what;
  } cases[] = {
      {Vec3::forward(), {1, 1.6f, 1}, "forward axis, half right"},
      {Vec3::forward(), {0, 3, 0.5f}, "forward axis, steeply up"},
      {Vec3::forward(), {0, 1.6f, -4}, "forward axis, straight behind"},
      {Vec3::up(), {2, 0, 2}, "up axis, down and away"},
      {Vec3{1, 0, 1}, {-3, 1.6f, 0}, "a diagonal axis, to the left"},
  };
  for (const Case& c : cases) {
    // A new scene for each case, so the sources of earlier cases don't add to the aim.
    HeadScene s;
    s.aim.setAimAxis(c.aimAxis);
    s.aim.addSource(s.target(c.target));
    s.frame();
    // For the steep case this is (0, 3, 0.5) - (0, 1.6, 0) = (0, 1.4, 0.5), about 70 degrees up.
    const Vec3 wanted = (c.target - s.head.position()).normalized();
    EXPECT_LT(angleBetween(s.aimDirection(), wanted), 0.05f) << c.what;
    expectNear(s.head.position(), {0, 1.6f, 0}, 1e-6f, "only the rotation changes");
  }
}

TEST(MultiAim, EqualTargetsEitherSideAimBetweenThem) {
  HeadScene s;
  s.aim.addSource(s.target({-1, 1.6f, 1}));
  s.aim.addSource(s.target({1, 1.6f, 1}));
  // The head sits straight above the neck, so this yaw does not move it and the targets stay 45
  // degrees either side of +Z. Without the yaw the head would already look along +Z, and a
  // constraint that did nothing would pass.
  s.neck.setLocalRotation(Quat::fromEuler(0, -60, 0));  // the animated head looks left
  s.frame();
  EXPECT_LT(angleBetween(s.aimDirection(), Vec3::forward()), 0.05f);
}

TEST(MultiAim, WeightTurnsPartWay) {
  HeadScene s;
  s.aim.addSource(s.target({1, 1.6f, 0}));  // 90 degrees to the right
  s.aim.setWeight(0.5f);
  s.frame();
  EXPECT_NEAR(angleBetween(s.aimDirection(), Vec3::forward()), 45, 0.05f);
  // Being 45 degrees from both forward and right, which are 90 apart, leaves just the direction
  // halfway between them.
  EXPECT_NEAR(angleBetween(s.aimDirection(), Vec3::right()), 45, 0.05f);
}

TEST(MultiAim, AngleLimitCapsTheTurnFromTheAnimatedAim) {
  HeadScene s;
  s.aim.addSource(s.target({1, 1.6f, 0}));
  s.aim.setAngleLimit(30);
  s.frame();
  EXPECT_NEAR(angleBetween(s.aimDirection(), Vec3::forward()), 30, 0.05f);
  // The angle alone would also accept a 30 degree turn away from the target.
  EXPECT_GT(s.aimDirection().x, 0) << "turned towards the target";
}

TEST(MultiAim, WorldUpKeepsTheUpAxisUprightAroundTheAim) {
  HeadScene s;
  s.neck.setLocalRotation(Quat::fromEuler(0, 0, 40));  // the animated head is rolled
  s.aim.addSource(s.target({1, 2.2f, 2}));
  s.aim.setWorldUp(Vec3::up());
  s.frame();
  const Vec3 aimDir = s.aimDirection();
  const Vec3 up = s.head.rotation() * s.aim.upAxis();
  EXPECT_LT(angleBetween(aimDir, (Vec3{1, 2.2f, 2} - s.head.position()).normalized()), 0.05f);
  // The cross product is the horizontal side axis of the aim. An up axis with no part along it
  // lies in the vertical plane through the aim; a head upside down would pass too, so the next
  // check excludes that.
  EXPECT_NEAR(dot(up, cross(aimDir, Vec3::up()).normalized()), 0, 1e-3f) << "no roll left";
  EXPECT_GT(dot(up, Vec3::up()), 0.5f);
}

TEST(MultiAim, WithoutWorldUpTheAnimatedRollIsKept) {
  HeadScene s;
  s.neck.setLocalRotation(Quat::fromEuler(0, 0, 40));
  // The rolled neck has shifted the head sideways, so the target is placed from the head's current
  // position. A roll about Z leaves +Z where it was, so the aim is already met.
  s.aim.addSource(s.target(s.head.position() + Vec3{0, 0, 5}));  // straight ahead: nothing to turn
  s.frame();
  expectSameRotation(s.head.rotation(), Quat::fromEuler(0, 0, 40), 1e-3f);
}

TEST(MultiAim, WorldUpObjectFollowsThatObjectsUp) {
  HeadScene s;
  Transform& bike = node(s.game, "bike", nullptr, {}, Quat::fromEuler(0, 0, 30));  // leaning
  s.aim.addSource(s.target({0, 1.6f, 5}));
  s.aim.setWorldUpObject(&bike);
  s.frame();
  // The aim is +Z, at right angles to the bike's up, so the two up axes can match exactly.
  expectNear(s.head.up(), bike.up(), 1e-3f, "the head leans with the bike");
}

}  // namespace
}  // namespace rl::test
