// Simulation islands: bodies sleep together only while they touch or are
// jointed. A body lying still a little apart from an awake one sleeps, and a
// body coming at a sleeping one still wakes it as they meet.
#include <gtest/gtest.h>

#include "tests/physics/physics_scene.h"

namespace rl::test {
namespace {

struct IslandCase {
  const char* name;
  Vec3 neighbour;  // where the second 1 m crate starts, beside the first at the origin
  bool jointed;    // held to the first by a locked joint
  bool sleeps;     // while the first is kept awake
};

class KeptAwakeNeighbour : public ::testing::TestWithParam<IslandCase> {};

// The first crate is woken every step; the second rests on the ground beside it, on it, or
// far off but jointed to it.
TEST_P(KeptAwakeNeighbour, SleepsUnlessTouchingOrJointed) {
  const IslandCase& c = GetParam();
  PhysicsScene scene;
  scene.ground();
  RigidBody& awake = scene.box("awake", {0, 0.5f, 0}, {1, 1, 1}, 1.f);
  RigidBody& neighbour = scene.box("neighbour", c.neighbour, {1, 1, 1}, 1.f);
  if (c.jointed) {
    auto& joint = neighbour.gameObject().addComponent<ConfigurableJoint>();
    joint.setConnectedBody(&awake);
    for (auto set : {&ConfigurableJoint::setXMotion, &ConfigurableJoint::setYMotion, &ConfigurableJoint::setZMotion,
                     &ConfigurableJoint::setAngularXMotion, &ConfigurableJoint::setAngularYMotion,
                     &ConfigurableJoint::setAngularZMotion})
      (joint.*set)(ConfigurableJointMotion::Locked);
  }
  for (int i = 0; i < std::lround(5.f / kStep); ++i) {
    awake.addForce({0, 1e-3f, 0});  // any force wakes a body
    scene.step();
  }
  EXPECT_FALSE(awake.isSleeping());
  EXPECT_EQ(neighbour.isSleeping(), c.sleeps);
}

INSTANTIATE_TEST_SUITE_P(
    Neighbours, KeptAwakeNeighbour,
    ::testing::Values(
        // 5 cm apart: their broadphase boxes (grown by the collision margins) overlap, they do not touch.
        IslandCase{"ALittleApart", {1.05f, 0.5f, 0}, false, true},
        // Far apart: not even a broadphase pair.
        IslandCase{"FarApart", {3, 0.5f, 0}, false, true},
        // Resting on top of it: one island.
        IslandCase{"StackedOnIt", {0, 1.5f, 0}, false, false},
        // 1 m of air between them, but a joint: one island.
        IslandCase{"Jointed", {2, 0.5f, 0}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A crate sliding into a sleeping one wakes and pushes it.
TEST(SleepingNeighbour, IsWokenAndPushedByABodyThatRunsIntoIt) {
  PhysicsScene scene;
  scene.ground();
  RigidBody& sleeper = scene.box("sleeper", {1.3f, 0.5f, 0}, {1, 1, 1}, 1.f);
  RigidBody& runner = scene.box("runner", {-1.5f, 0.5f, 0}, {1, 1, 1}, 1.f);
  scene.simulate(3.f);
  ASSERT_TRUE(sleeper.isSleeping());
  runner.setVelocity({6, 0, 0});
  scene.simulate(2.f);
  EXPECT_GT(sleeper.position().x, 1.5f) << "pushed along";
  EXPECT_LT(runner.position().x + 0.5f, sleeper.position().x - 0.5f + 0.01f) << "never passed through it";
}

}  // namespace
}  // namespace rl::test
