// ConfigurableJoint: drives against the damped oscillator, limits, the
// re-taken reference that steers a wheel, rotation targets and projection.
#include <gtest/gtest.h>

#include "tests/physics/physics_scene.h"

namespace rl::test {
namespace {

using Motion = ConfigurableJointMotion;

// A 1 kg ball held to the world by a joint that leaves only `free` axes (0..5) unlocked.
struct Rig {
  explicit Rig(PhysicsScene& scene, std::initializer_list<int> free, float mass = 1.f, Vec3 at = {}) {
    body = &scene.sphere("ball", at, 0.2f, mass);
    body->setAngularDrag(0);
    body->setMaxAngularVelocity(INFINITY);
    joint = &body->gameObject().addComponent<ConfigurableJoint>();
    for (int axis = 0; axis < 6; ++axis) setMotion(axis, Motion::Locked);
    for (int axis : free) setMotion(axis, Motion::Free);
  }
  void setMotion(int axis, Motion m) {
    switch (axis) {
      case 0: joint->setXMotion(m); break;
      case 1: joint->setYMotion(m); break;
      case 2: joint->setZMotion(m); break;
      case 3: joint->setAngularXMotion(m); break;
      case 4: joint->setAngularYMotion(m); break;
      case 5: joint->setAngularZMotion(m); break;
    }
  }
  RigidBody* body;
  ConfigurableJoint* joint;
};

// ---- position drives ----------------------------------------------------------------------------

struct DriveCase {
  const char* name;
  float dampingRatio;
};

class PositionDrive : public ::testing::TestWithParam<DriveCase> {};

// m = 1 kg, k = 10 N/m: a step of the target by 1 m overshoots by exp(−πζ/√(1−ζ²)).
TEST_P(PositionDrive, OvershootsAsTheDampedOscillatorAndSettles) {
  PhysicsScene scene;
  scene.physics.setGravity({});
  Rig rig(scene, {0});
  const float k = 10.f, zeta = GetParam().dampingRatio;
  rig.joint->setXDrive({.positionSpring = k, .positionDamper = 2 * zeta * std::sqrt(k)});
  rig.joint->setTargetPosition({1, 0, 0});
  float peak = 0;
  for (int i = 0; i < 250; ++i) {
    scene.step();
    peak = std::max(peak, rig.body->position().x);
  }
  const float expected = std::exp(-kPi * zeta / std::sqrt(1 - zeta * zeta));
  EXPECT_NEAR(peak - 1.f, expected, 0.03f);
  scene.simulate(20.f);
  EXPECT_NEAR(rig.body->position().x, 1.f, 2e-3f);
  EXPECT_NEAR(rig.body->position().y, 0.f, 1e-4f) << "locked axes stay put";
}

INSTANTIATE_TEST_SUITE_P(Dampings, PositionDrive,
                         ::testing::Values(DriveCase{"Light", 0.1f}, DriveCase{"Medium", 0.3f},
                                           DriveCase{"Heavy", 0.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PositionDriveStiff, StaysStableOnALightBody) {
  // ω·h = 7 here: an explicit spring would explode; the implicit drive settles.
  PhysicsScene scene;
  scene.physics.setGravity({});
  Rig rig(scene, {0}, 0.05f);
  rig.joint->setXDrive({.positionSpring = 1e5f, .positionDamper = 10.f});
  rig.joint->setTargetPosition({0.1f, 0, 0});
  float farthest = 0;
  for (int i = 0; i < 100; ++i) {
    scene.step();
    farthest = std::max(farthest, std::abs(rig.body->position().x));
  }
  EXPECT_LT(farthest, 0.2f);
  EXPECT_NEAR(rig.body->position().x, 0.1f, 1e-3f);
}

TEST(PositionDriveCapped, PushesNoHarderThanItsMaximumForce) {
  PhysicsScene scene;
  scene.physics.setGravity({});
  Rig rig(scene, {0}, 2.f);
  rig.joint->setXDrive({.positionSpring = 1e4f, .positionDamper = 100.f, .maximumForce = 4.f});
  rig.joint->setTargetPosition({10, 0, 0});
  scene.simulate(1.f);
  EXPECT_NEAR(rig.body->velocity().x, 2.f, 0.02f) << "a = F/m = 2 m/s² for 1 s";
  EXPECT_NEAR(rig.body->position().x, 1.f, 0.03f);
}

TEST(PositionDriveAcceleration, IgnoresTheMass) {
  for (float mass : {0.5f, 50.f}) {
    PhysicsScene scene;
    scene.physics.setGravity({});
    Rig rig(scene, {1}, mass);
    rig.joint->setYDrive({.positionSpring = 10.f, .positionDamper = 0.632f, .useAcceleration = true});
    rig.joint->setTargetPosition({0, 1, 0});
    float peak = 0;
    for (int i = 0; i < 250; ++i) {
      scene.step();
      peak = std::max(peak, rig.body->position().y);
    }
    EXPECT_NEAR(peak - 1.f, 0.729f, 0.03f) << "mass " << mass;
  }
}

// ---- drives and sleep ---------------------------------------------------------------------------

struct DriveRestCase {
  const char* name;
  bool gravity;
  int axis;            // the one free axis, 1 (y) or 3 (angular x)
  JointDrive drive;
  float targetSpeed;   // m/s or rad/s along the axis
  bool sleeps;         // after 5 s
};

class DriveAtRest : public ::testing::TestWithParam<DriveRestCase> {};

// A drive keeps its body awake only while it still moves it, whatever the speed: Bullet alone
// would freeze anything slower than 0.1 m/s or 0.1 rad/s after 2 s.
TEST_P(DriveAtRest, LetsItsBodySleepOnceItNoLongerMovesIt) {
  const DriveRestCase& c = GetParam();
  PhysicsScene scene;
  if (!c.gravity) scene.physics.setGravity({});
  Rig rig(scene, {c.axis});
  if (c.axis == 1) {
    rig.joint->setYDrive(c.drive);
    rig.joint->setTargetVelocity({0, c.targetSpeed, 0});
  } else {
    rig.joint->setAngularXDrive(c.drive);
    rig.joint->setTargetAngularVelocity({c.targetSpeed, 0, 0});
  }
  scene.simulate(5.f);
  EXPECT_EQ(rig.body->isSleeping(), c.sleeps);
}

INSTANTIATE_TEST_SUITE_P(
    Drives, DriveAtRest,
    ::testing::Values(
        // A spring holding the ball's weight, like a suspension under a bike lying still.
        DriveRestCase{"HoldingItsLoad", true, 1, {.positionSpring = 1000.f, .positionDamper = 60.f}, 0, true},
        // A damper alone asks for nothing.
        DriveRestCase{"OnlyDamping", false, 3, {.positionDamper = 10.f}, 0, true},
        // A motor turning the ball at half Bullet's sleeping speed.
        DriveRestCase{"TurningSlowly", false, 3, {.positionDamper = 10.f}, -0.05f, false},
        // A motor pushing the ball against its own weight (0.1 m/s down for a ball let go).
        DriveRestCase{"LiftingSlowly", true, 1, {.positionDamper = 100.f}, 0.05f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A small, lightly damped swing (at most 0.06 m/s, below Bullet's sleeping speed) is followed
// to its end rather than frozen halfway.
TEST(DriveAtRest, FollowsASlowSwingToItsTarget) {
  PhysicsScene scene;
  scene.physics.setGravity({});
  Rig rig(scene, {0});
  rig.joint->setXDrive({.positionSpring = 10.f, .positionDamper = 2 * 0.1f * std::sqrt(10.f)});
  rig.joint->setTargetPosition({0.02f, 0, 0});
  scene.simulate(20.f);
  EXPECT_NEAR(rig.body->position().x, 0.02f, 1e-3f);
}

// A new target wakes a body asleep on its drive, and the drive moves it there.
TEST(DriveAtRest, ANewTargetWakesTheBody) {
  PhysicsScene scene;
  Rig rig(scene, {1});
  rig.joint->setYDrive({.positionSpring = 1000.f, .positionDamper = 60.f});
  scene.simulate(5.f);
  ASSERT_TRUE(rig.body->isSleeping());
  rig.joint->setTargetPosition({0, 0.1f, 0});
  EXPECT_FALSE(rig.body->isSleeping());
  scene.simulate(3.f);
  EXPECT_NEAR(rig.body->position().y, 0.1f - kG / 1000.f, 1e-3f) << "the target less the sag m·g/k";
}

// ---- limits -------------------------------------------------------------------------------------

struct LimitCase {
  const char* name;
  float limit;
  float spring;  // 0: hard limit
  float expectedRest;
};

class LinearLimit : public ::testing::TestWithParam<LimitCase> {};

// A 2 kg ball hangs on a vertical Limited axis: a hard limit stops it at −limit, a soft one
// lets it sag a further m·g/k.
TEST_P(LinearLimit, StopsTheAxisAtItsLimit) {
  PhysicsScene scene;
  const LimitCase& c = GetParam();
  Rig rig(scene, {}, 2.f, {0, 5, 0});
  rig.setMotion(1, Motion::Limited);
  rig.joint->setLinearLimit({.limit = c.limit});
  rig.joint->setLinearLimitSpring({.spring = c.spring, .damper = c.spring > 0 ? 100.f : 0.f});
  scene.simulate(3.f);
  EXPECT_NEAR(rig.body->position().y - 5.f, c.expectedRest, 2e-3f);
  EXPECT_NEAR(rig.body->velocity().y, 0.f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Limits, LinearLimit,
                         ::testing::Values(LimitCase{"Short", 0.05f, 0, -0.05f}, LimitCase{"Long", 0.3f, 0, -0.3f},
                                           LimitCase{"Soft", 0.01f, 10000.f, -0.01f - 2.f * kG / 10000.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AngularLimit, KeepsATwistBetweenItsBounds) {
  PhysicsScene scene;
  scene.physics.setGravity({});
  Rig rig(scene, {});
  rig.setMotion(3, Motion::Limited);
  rig.joint->setLowAngularXLimit({.limit = -20});
  rig.joint->setHighAngularXLimit({.limit = 35});
  for (float spin : {5.f, -5.f}) {
    rig.body->setAngularVelocity({spin, 0, 0});
    scene.simulate(1.f);
    float angle;
    Vec3 axis;
    rig.joint->currentRelativeRotation().toAngleAxis(angle, axis);
    EXPECT_NEAR(angle * (axis.x > 0 ? 1.f : -1.f), spin > 0 ? 35.f : -20.f, 1.f);
  }
}

// ---- the reference pose -------------------------------------------------------------------------

class AxisReset : public ::testing::TestWithParam<float> {};

// The front wheel of a bike is steered by turning its body and re-setting the joint axis: the
// joint then takes the turned pose as its reference, so the free (rolling) axis turns too.
TEST_P(AxisReset, TurnsTheWheelsRollingAxis) {
  PhysicsScene scene;
  scene.physics.setGravity({});
  Rig rig(scene, {3});
  scene.step();
  const Quat steer = Quat::angleAxis(GetParam(), Vec3::up());
  rig.body->setRotation(steer);
  rig.joint->setAxis({1, 0, 0});
  const Vec3 rolling = steer * Vec3::right();
  const Vec3 across = steer * Vec3::forward();
  rig.body->setAngularVelocity(rolling * 10.f + across * 10.f);
  scene.step(3);
  const Vec3 w = rig.body->angularVelocity();
  EXPECT_NEAR(dot(w, rolling), 10.f, 0.1f) << "spins freely about the new axis";
  EXPECT_NEAR(dot(w, across), 0.f, 0.1f) << "cannot turn about the locked one";
  EXPECT_NEAR(angleBetween(rig.body->transform().right(), rolling), 0.f, 1.f) << "keeps its steer";
}

INSTANTIATE_TEST_SUITE_P(Steers, AxisReset, ::testing::Values(0.f, 30.f, 90.f));

TEST(AxisReset, WithoutItTheJointTurnsTheWheelBack) {
  PhysicsScene scene;
  scene.physics.setGravity({});
  Rig rig(scene, {3});
  scene.step();
  rig.body->setRotation(Quat::angleAxis(30, Vec3::up()));
  scene.step(20);
  EXPECT_NEAR(angleBetween(rig.body->transform().right(), Vec3::right()), 0.f, 1.f);
}

TEST(Reference, IsKeptWhenTheCentreOfMassMoves) {
  PhysicsScene scene;
  scene.physics.setGravity({});
  RigidBody& frame = scene.box("frame", {0, 1, 0}, {0.4f, 0.6f, 1.8f}, 150.f);
  RigidBody& wheel = scene.sphere("wheel", {0, 0.5f, 0.9f}, 0.32f, 15.f);
  auto& joint = wheel.gameObject().addComponent<ConfigurableJoint>();
  joint.setConnectedBody(&frame);
  for (auto set : {&ConfigurableJoint::setXMotion, &ConfigurableJoint::setYMotion, &ConfigurableJoint::setZMotion,
                   &ConfigurableJoint::setAngularYMotion, &ConfigurableJoint::setAngularZMotion})
    (joint.*set)(Motion::Locked);
  scene.step();
  frame.setCenterOfMass({0, 0, 1.f});
  scene.step(20);
  EXPECT_NEAR(joint.currentOffset().length(), 0.f, 1e-3f);
  EXPECT_NEAR(distance(frame.position(), {0, 1, 0}), 0.f, 1e-3f) << "nothing pushed the frame";
}

// ---- rotation drives ----------------------------------------------------------------------------

TEST(RotationDrive, TwistsToTheInverseOfTheTargetUnlessBodiesAreSwapped) {
  for (bool swap : {false, true}) {
    PhysicsScene scene;
    scene.physics.setGravity({});
    Rig rig(scene, {3});
    rig.joint->setSwapBodies(swap);
    rig.joint->setAngularXDrive({.positionSpring = 5.f, .positionDamper = 0.5f});
    rig.joint->setTargetRotation(Quat::angleAxis(30, Vec3::right()));
    scene.simulate(10.f);
    float angle;
    Vec3 axis;
    rig.joint->currentRelativeRotation().toAngleAxis(angle, axis);
    EXPECT_NEAR(angle * axis.x, swap ? 30.f : -30.f, 0.5f) << (swap ? "swapped" : "unswapped");
  }
}

TEST(RotationDrive, SlerpDriveFollowsATargetLikeARagdollLimb) {
  // A ragdoll limb: 1 kg, small inertia, spring 1000, damper 100, at most 2000 N·m.
  PhysicsScene scene;
  scene.physics.setGravity({});
  Rig rig(scene, {3, 4, 5});
  rig.joint->setSwapBodies(true);
  rig.joint->setRotationDriveMode(RotationDriveMode::Slerp);
  rig.joint->setSlerpDrive({.positionSpring = 1000.f, .positionDamper = 100.f, .maximumForce = 2000.f});
  const Quat target = Quat::angleAxis(40, Vec3{0, 1, 1});
  rig.joint->setTargetRotation(target);
  scene.simulate(2.f);
  EXPECT_NEAR(angleBetween(rig.joint->currentRelativeRotation(), target), 0.f, 0.5f);
  EXPECT_LT(rig.body->angularVelocity().length(), 0.05f);
}

// ---- projection ---------------------------------------------------------------------------------

TEST(Projection, PullsAStrayBodyBackWithinTheDistance) {
  PhysicsScene scene;
  scene.physics.setGravity({});
  Rig rig(scene, {});
  rig.joint->setProjectionMode(JointProjectionMode::PositionAndRotation);
  rig.joint->setProjectionDistance(0.5f);
  scene.step();
  rig.body->setPosition({10, 0, 0});
  scene.step();
  EXPECT_LE(rig.joint->currentOffset().length(), 0.5f + 1e-3f);
}

}  // namespace
}  // namespace rl::test
