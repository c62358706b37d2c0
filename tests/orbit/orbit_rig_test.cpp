/*
 * Checks where an orbiting camera ends up and which way it faces, for given axis values and a
 * target at a known spot. Each test gets a fresh game with a target, a camera and a rig on that
 * camera. Most set the axes and call place() directly, then read the camera's transform; the last
 * drives the rig through game.frame() instead. Expected positions are offsets from the target,
 * taken from the ring sizes set in the fixture.
 */
#include "engine/orbit/orbit_rig.h"

#include <gtest/gtest.h>

#include "engine/core/game.h"

namespace rl {
namespace {

// Compares each component within a tolerance, as headings go through trigonometry and rarely come
// out exact.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A rig following a target at (10, 1, 20) with rings easy to tell apart.
struct RigFixture : ::testing::Test {
  // Must be declared first: members are initialised in order, and those below are made from it.
  Game game;
  GameObject& target = game.create("target");
  GameObject& camera = game.create("camera");
  OrbitRig& rig = camera.addComponent<OrbitRig>();

  RigFixture() {
    target.transform().setPosition({10, 1, 20});
    rig.follow = target.transform();
    // Height first, then radius: the middle ring puts the rig 3 above the target and 4 away.
    rig.orbits[OrbitRig::kTop] = {6, 2};
    rig.orbits[OrbitRig::kMiddle] = {3, 4};
    rig.orbits[OrbitRig::kBottom] = {1, 8};
  }
};

struct AxisCase {
  const char* what;
  float heading, vertical;
  Vec3 offset;  // expected rig position minus target position
};

TEST_F(RigFixture, PlacesTheRigOnTheRingChosenByTheAxes) {
  // Between rings, height and radius blend linearly. At 0.25 the rig is halfway from {1, 8} to {3,
  // 4}, so height 2 and radius 6; at 0.75 it is halfway to {6, 2}, so 4.5 and 3.
  const AxisCase cases[] = {
      {"middle ring, behind", 0, 0.5f, {0, 3, -4}},
      {"top ring", 0, 1, {0, 6, -2}},
      {"bottom ring", 0, 0, {0, 1, -8}},
      {"quarter: halfway bottom to middle", 0, 0.25f, {0, 2, -6}},
      {"three quarters: halfway middle to top", 0, 0.75f, {0, 4.5f, -3}},
      {"heading 90 turns to the -X side", 90, 0.5f, {-4, 3, 0}},
      {"heading 180 is in front, +Z", 180, 0.5f, {0, 3, 4}},
      {"heading -90 to the +X side", -90, 1, {2, 6, 0}},
      {"vertical above 1 stays on the top ring", 0, 3, {0, 6, -2}},
      {"vertical below 0 stays on the bottom ring", 0, -2, {0, 1, -8}},
      {"a full turn more is the same place", 450, 0.5f, {-4, 3, 0}},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both axes are set anew for every case, because place() writes its corrected values back into
    // them.
    rig.xAxis.value = c.heading;
    rig.yAxis.value = c.vertical;
    rig.place();
    expectNear(camera.transform().position() - target.transform().position(), c.offset);
  }
}

TEST_F(RigFixture, BringsTheAxesBackIntoRange) {
  rig.xAxis.value = 450;
  rig.yAxis.value = 1.7f;
  rig.place();
  // The heading wraps by full turns, 450 - 360 = 90 and -190 + 360 = 170, while the vertical axis
  // is clamped.
  EXPECT_NEAR(rig.xAxis.value, 90, 1e-4f);
  EXPECT_FLOAT_EQ(rig.yAxis.value, 1);
  rig.xAxis.value = -190;
  rig.place();
  EXPECT_NEAR(rig.xAxis.value, 170, 1e-4f);
}

TEST_F(RigFixture, LooksAtTheFollowedPointOrTheLookAtTarget) {
  rig.xAxis.value = 0;
  rig.yAxis.value = 0.5f;
  rig.place();
  Vec3 toTarget = (target.transform().position() - camera.transform().position()).normalized();
  expectNear(camera.transform().forward(), toTarget);

  GameObject& other = game.create("other");
  other.transform().setPosition({10, 4, 30});
  rig.lookAt = other.transform();
  rig.place();
  // Worked out after place(), from where the camera now stands, since the direction depends on it.
  Vec3 toOther = (other.transform().position() - camera.transform().position()).normalized();
  expectNear(camera.transform().forward(), toOther);
}

TEST_F(RigFixture, FollowsAMovingTargetEveryFrameAndHoldsStillWithoutOne) {
  game.frame(1.f / 60);
  // The axes are left at their defaults, which put the rig on the middle ring behind the target:
  // {10, 1, 20} plus {0, 3, -4}.
  expectNear(camera.transform().position(), {10, 4, 16});
  target.transform().setPosition({0, 0, 0});
  game.frame(1.f / 60);
  expectNear(camera.transform().position(), {0, 3, -4});

  // `target` must not be used after this. The rig has to notice the loss and keep its last
  // position, over two frames and not just one.
  game.destroy(target);
  game.frame(1.f / 60);
  game.frame(1.f / 60);
  expectNear(camera.transform().position(), {0, 3, -4});
}

}  // namespace
}  // namespace rl
