// The physics step's rules one case at a time, as tables: the brake and
// reverse pushes, isReversing, the air probe and stunt mode, the wheelie
// torques and their cut at AngleLimit, the handlebar, and the suspension's
// owner side.
#include <cmath>

#include "engine/physics/box_collider.h"
#include "tests/bike/bike_fixture.h"

namespace rl::test {
namespace {

/// Velocity along the body's forward axis.
float forwardSpeed(const MotoController& m) { return dot(m.rb->velocity(), m.rb->rotation() * Vec3::forward()); }

/// Every body of the bike moving at `speed` along the bike's heading, the wheels rolling with it.
void setRolling(BikeWorld& w, float speed) {
  const Vec3 forward = w.moto->rb->rotation() * Vec3::forward();
  const Vec3 right = w.moto->rb->rotation() * Vec3::right();
  for (RigidBody* body : w.bike->getComponentsInChildren<RigidBody>()) {
    body->setVelocity(forward * speed);
    body->setAngularVelocity({});
  }
  for (RigidBody* wheel : {w.moto->fWheelRb.get(), w.moto->rWheelRb.get()})
    wheel->setAngularVelocity(right * (speed / wheel->gameObject().getComponent<SphereCollider>()->radius()));
}

/// Change of the forward speed over one physics step with `c`, from `speed`, on a settled bike.
float forwardChange(float speed, const Controls& c, float reversingSpeed) {
  BikeWorld w{"bike0"};
  w.ride({}, 1);  // settled on its suspension
  w.moto->engineSettings.reversingSpeed = reversingSpeed;
  setRolling(w, speed);
  const float before = forwardSpeed(*w.moto);
  w.apply(c);
  w.step();
  return forwardSpeed(*w.moto) - before;
}

struct PushCase {
  const char* name;
  float speed;           ///< along the heading; negative rolls backwards
  float reversingSpeed;
  float pushes;          ///< backward push in units of accelerationCurve(throttle)
  bool reversing;
};

class BrakeAndReversePushes : public ::testing::TestWithParam<PushCase> {};

// Each push is measured against the same bike rolling the same way with no
// input, and expressed against the brake push alone (2 × the curve value).
TEST_P(BrakeAndReversePushes, AddUpAsTheStepSays) {
  const PushCase c = GetParam();
  constexpr float kBrake = -1;
  const float brakeOnly = forwardChange(6, {.throttle = kBrake}, 3) - forwardChange(6, {}, 3);
  ASSERT_LT(brakeOnly, -0.02f) << "the brake push slows the bike";
  const float push = forwardChange(c.speed, {.throttle = kBrake}, c.reversingSpeed) -
                     forwardChange(c.speed, {}, c.reversingSpeed);
  EXPECT_NEAR(push / brakeOnly, c.pushes / 2, 0.06f);

  BikeWorld w{"bike0"};
  w.moto->engineSettings.reversingSpeed = c.reversingSpeed;
  w.moto->rb->setVelocity(w.moto->rb->rotation() * Vec3{0, 0, c.speed});
  w.apply({.throttle = kBrake});
  w.moto->fixedUpdate();
  EXPECT_EQ(w.moto->isReversing, c.reversing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrakeAndReversePushes,
    ::testing::Values(
        // Forward above reversingSpeed: the brake push alone.
        PushCase{"BrakingAbove", 6, 3, 2, false},
        // Below reversingSpeed, not reversing: both pushes, 2.5 x.
        PushCase{"BrakingBelowTheReversingSpeed", 2, 3, 2.5f, false},
        // Rolling back slower than 5 m/s below reversingSpeed: still both.
        PushCase{"RollingBackSlowly", -2, 3, 2.5f, false},
        // Backwards faster than 5 m/s: only the slow push, while below reversingSpeed...
        PushCase{"ReversingBelowTheReversingSpeed", -6, 10, 0.5f, true},
        // ...and none once the speed is above it.
        PushCase{"ReversingAboveTheReversingSpeed", -6, 3, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct AirCase {
  const char* name;
  float height;    ///< of the body's origin above the ground
  bool freestyle;
  bool airborne, stunt;
};

class AirProbe : public ::testing::TestWithParam<AirCase> {};

TEST_P(AirProbe, ReadsTheGroundUnderTheBody) {
  const AirCase c = GetParam();
  BikeWorld w{"bike0"};
  MotoController& m = *w.moto;
  m.airTimeSettings.freestyle = c.freestyle;
  m.airTimeSettings.heightThreshold = 3;
  m.rb->setPosition({0, c.height, 0});
  m.fixedUpdate();
  EXPECT_EQ(m.isAirborne, c.airborne);
  EXPECT_EQ(m.stuntMode, c.stunt);
}

INSTANTIATE_TEST_SUITE_P(Cases, AirProbe,
                         ::testing::Values(
                             // On the ground, and lifted less than 0.5 m: not airborne.
                             AirCase{"OnTheGround", 0.0f, true, false, false},
                             AirCase{"LiftedJustUnderHalfAMetre", 0.45f, true, false, false},
                             // More than 0.5 m: airborne; stunt mode only past heightThreshold (3 from the raised origin).
                             AirCase{"LiftedMoreThanHalfAMetre", 0.6f, true, true, false},
                             AirCase{"HighWithFreestyle", 2.5f, true, true, true},
                             // With freestyle off, stunt mode never starts.
                             AirCase{"HighWithoutFreestyle", 2.5f, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AirProbeOverNothing, LeavesTheAirStateAsItWas) {
  BikeWorld w{"bike0"};
  MotoController& m = *w.moto;
  for (bool before : {true, false}) {
    m.isAirborne = m.stuntMode = before;
    m.rb->setPosition({kGroundWidth, 5, 0});  // beyond the ground's edge
    m.fixedUpdate();
    EXPECT_EQ(m.isAirborne, before);
    EXPECT_EQ(m.stuntMode, before);
  }
}

/// Angular velocity about the body's right axis after one controller step in
/// stunt mode with raw throttle `raw` (negative: the nose goes up).
float stuntPitchRate(float raw, float sensitivity, bool freestyle = true) {
  BikeWorld w{"bike0"};
  MotoController& m = *w.moto;
  m.airTimeSettings.freestyle = freestyle;
  m.airTimeSettings.airTimeRotationSensitivity = sensitivity;
  m.rb->setPosition({0, 4, 0});
  m.rb->setAngularVelocity({});
  m.rawCustomAccelerationAxis.setValue(raw);
  m.fixedUpdate();  // the impulse changes the spin at once
  return dot(m.rb->angularVelocity(), m.rb->rotation() * Vec3::right());
}

TEST(StuntMode, ThrottlePitchesTheNoseUpAndBrakeDownInProportionToTheSensitivity) {
  const float up = stuntPitchRate(2, 0.5f);
  EXPECT_LT(up, -0.01f) << "throttle: nose up";
  EXPECT_GT(stuntPitchRate(-2, 0.5f), 0.01f) << "brake: nose down";
  EXPECT_NEAR(stuntPitchRate(0, 0.5f), 0, 1e-5f) << "no input, no pitch";
  EXPECT_NEAR(stuntPitchRate(2, 1.0f), 2 * up, 1e-3f) << "twice the sensitivity, twice the pitch";
  EXPECT_NEAR(stuntPitchRate(2, 0.5f, /*freestyle=*/false), 0, 1e-5f) << "no stunt mode without freestyle";
}

TEST(StuntMode, MovesTheCentreOfMassToTheBodyBoxAndFreesTheAttitude) {
  BikeWorld w{"bike0"};
  MotoController& m = *w.moto;
  m.rb->setPosition({0, 4, 0});
  m.fixedUpdate();  // the probe starts stunt mode
  ASSERT_TRUE(m.stuntMode);
  const Quat tilted = Quat::fromEuler(-30, 0, 25);
  m.rb->setRotation(tilted);
  m.fixedUpdate();
  EXPECT_LT(distance(m.rb->centerOfMass(), w.bike->getComponent<BoxCollider>()->center()), 1e-5f);
  EXPECT_LT(angleBetween(m.rb->rotation() * Vec3::forward(), tilted * Vec3::forward()), 0.01f)
      << "the attitude is left to the physics";
}

struct WheelieCase {
  const char* name;
  float pitch;  ///< nose up, degrees
  Controls controls;
  bool onWheelie;
  Vec3 spin;    ///< sign of the body's angular velocity after one step: x = pitch (negative nose up), y = yaw
  float drag;   ///< the body's angular drag after the step; 7 = left as it was
};

class WheelieTorques : public ::testing::TestWithParam<WheelieCase> {};

// The bike floats high above the ground (no contact, gravity does not turn it),
// so the step's relative torques show in its spin.
TEST_P(WheelieTorques, FollowTheControlsBelowTheAngleLimitAndStopAtIt) {
  const WheelieCase c = GetParam();
  BikeWorld w{"bike0"};
  MotoController& m = *w.moto;
  m.airTimeSettings.freestyle = false;  // the attitude step keeps the pitch as it is
  // Through the transform, so the wheels and the suspension go with the body.
  w.bike->transform().setPositionAndRotation({0, 40, 0}, Quat::fromEuler(-c.pitch, 0, 0));
  for (RigidBody* body : w.bike->getComponentsInChildren<RigidBody>()) {
    body->setVelocity({});
    body->setAngularVelocity({});
  }
  m.rb->setAngularDrag(7);
  w.apply(c.controls);
  m.isOnWheelie = c.onWheelie;
  w.step();
  const Vec3 local = m.rb->rotation().inverse() * m.rb->angularVelocity();
  for (int axis : {0, 1}) {
    const float got = axis == 0 ? local.x : local.y, want = axis == 0 ? c.spin.x : c.spin.y;
    if (want < 0) EXPECT_LT(got, -0.1f) << "axis " << axis;
    else if (want > 0) EXPECT_GT(got, 0.1f) << "axis " << axis;
    else EXPECT_NEAR(got, 0, 0.05f) << "axis " << axis;
  }
  EXPECT_FLOAT_EQ(m.rb->angularDrag(), c.drag == 7 ? 7.f : c.drag == 2 ? 2.f : m.qzCONFIG.WheelieDrag);
}

constexpr float kWheelieDrag = -1;  // the bike's WheelieDrag

INSTANTIATE_TEST_SUITE_P(
    Cases, WheelieTorques,
    ::testing::Values(
        // Throttle with the wheelie control: nose up, heavy drag.
        WheelieCase{"ThrottleAndWheelie", 20, {.throttle = 1, .wheelie = true}, false, {-1, 0, 0}, kWheelieDrag},
        // Throttle alone: no torque, the ordinary drag.
        WheelieCase{"ThrottleAlone", 20, {.throttle = 1}, false, {0, 0, 0}, 2},
        // On a wheelie, steering yaws the bike.
        WheelieCase{"SteeringOnAWheelie", 20, {.throttle = 0.5f, .steer = 1}, true, {0, 1, 0}, 2},
        // On a wheelie, braking brings the nose down.
        WheelieCase{"BrakingOnAWheelie", 20, {.throttle = -1}, true, {1, 0, 0}, 2},
        // At AngleLimit (77) and beyond: no wheelie torque at all, the drag as it was.
        WheelieCase{"AtTheAngleLimit", 77.5f, {.throttle = 1, .wheelie = true}, true, {0, 0, 0}, 7},
        WheelieCase{"SteeringPastTheAngleLimit", 80, {.throttle = 1, .steer = 1}, true, {0, 0, 0}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

struct HandlebarCase {
  const char* name;
  float steer;
  bool onWheelie;
  bool disabled;
  float sense;  ///< of the turn: +1 with the steer, -1 against it, 0 left as it was
};

class Handlebar : public ::testing::TestWithParam<HandlebarCase> {};

TEST_P(Handlebar, TurnsWithTheSteerAgainstItOnAWheelieAndNotWhenATrickHoldsIt) {
  const HandlebarCase c = GetParam();
  BikeWorld w{"bike0"};
  MotoController& m = *w.moto;
  Transform& handles = m.motoGeometry.handles->transform();
  const Quat held = Quat::angleAxis(12, m.RotationAxis);
  handles.setLocalRotation(held);
  m.disableHandles = c.disabled;
  m.rb->setVelocity({0, 0, 4});
  w.apply({.steer = c.steer});
  m.isOnWheelie = c.onWheelie;
  m.fixedUpdate();
  const Quat expected =
      c.sense == 0 ? held : Quat::angleAxis(c.sense * c.steer * m.steerAngle.evaluate(4), m.RotationAxis);
  EXPECT_LT(angleBetween(handles.localRotation() * Vec3::forward(), expected * Vec3::forward()), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Handlebar,
                         ::testing::Values(HandlebarCase{"Riding", 0.6f, false, false, 1},
                                           HandlebarCase{"OnAWheelie", 0.6f, true, false, -1},
                                           HandlebarCase{"HeldByATrick", 0.6f, false, true, 0},
                                           HandlebarCase{"HeldByATrickOnAWheelie", -0.6f, true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- suspension, owner side ------------------------------------------------------------------

TEST(SuspensionJoints, AreSetUpAsTheSuspensionSays) {
  BikeWorld w{"bike0"};
  auto& s = *w.bike->getComponent<MotoSuspensionManager>();
  const ConfigurableJoint& front = *s.fSuspension->getComponent<ConfigurableJoint>();
  EXPECT_EQ(front.yMotion(), ConfigurableJointMotion::Limited);
  EXPECT_FLOAT_EQ(front.linearLimit().limit, 0.01f);
  EXPECT_FLOAT_EQ(front.linearLimit().bounciness, 0);
  EXPECT_FLOAT_EQ(front.linearLimitSpring().spring, 10000);
  EXPECT_FLOAT_EQ(front.linearLimitSpring().damper, 500);
  EXPECT_FLOAT_EQ(front.yDrive().positionSpring, s.frontSpring);
  EXPECT_FLOAT_EQ(front.yDrive().positionDamper, s.frontDamper);
  EXPECT_TRUE(std::isinf(front.yDrive().maximumForce));
  EXPECT_FALSE(front.yDrive().useAcceleration);
  const ConfigurableJoint& arm = *s.rSuspension->getComponent<ConfigurableJoint>();
  EXPECT_EQ(arm.angularXMotion(), ConfigurableJointMotion::Free);
  EXPECT_FLOAT_EQ(arm.angularXDrive().positionSpring, s.rearSpring);
  EXPECT_FLOAT_EQ(arm.angularXDrive().positionDamper, s.rearDamper);
  EXPECT_TRUE(std::isinf(arm.angularXDrive().maximumForce));
  EXPECT_FALSE(arm.angularXDrive().useAcceleration);
}

TEST(SuspensionJoints, WithTheSuspensionOffAreLockedAndPublishNothing) {
  BikeWorld w{"bike0"};
  // A second bike, built with the suspension off: the flag is read on its first frame.
  GameObject& rigid = w.game.templates().instantiate("bike0", {5, 0.02f, 0}, Quat::identity());
  auto& off = *rigid.getComponent<MotoSuspensionManager>();
  off.enable = false;
  w.ride({.throttle = 1}, 2);
  EXPECT_EQ(off.fSuspension->getComponent<ConfigurableJoint>()->yMotion(), ConfigurableJointMotion::Locked);
  EXPECT_EQ(off.rSuspension->getComponent<ConfigurableJoint>()->angularXMotion(), ConfigurableJointMotion::Locked);
  off.onNetworkTick();
  EXPECT_LT(off.fSuspensionElevation.value(), 1e-3f);
  EXPECT_LT(off.rSuspensionAngle.value(), 0.2f);
}

struct SpringCase {
  float armPitch;  ///< world pitch of the swing arm, degrees (Euler x)
  float squash;    ///< taken off the rest y scale; < 0: left as it was
};

class SpringSquash : public ::testing::TestWithParam<SpringCase> {};

TEST_P(SpringSquash, FollowsTheSwingArmOnlyBetweenZeroAndTwentyDegrees) {
  const SpringCase c = GetParam();
  BikeWorld w{"bike0"};
  auto& s = *w.bike->getComponent<MotoSuspensionManager>();
  Transform& spring = s.spring->transform();
  const Vec3 rest = spring.localScale();
  const Vec3 marked{rest.x, 7, rest.z};  // a scale no rule would give
  spring.setLocalScale(marked);
  s.rSuspension->transform().setRotation(Quat::fromEuler(c.armPitch, 0, 0));
  s.update();
  const float expectedY = c.squash < 0 ? marked.y : rest.y - c.squash;
  EXPECT_NEAR(spring.localScale().y, expectedY, 1e-4f) << "arm at " << c.armPitch;
  EXPECT_FLOAT_EQ(spring.localScale().x, rest.x);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpringSquash,
                         ::testing::Values(SpringCase{10, 0.5f}, SpringCase{5, 0.25f}, SpringCase{19.9f, 0.995f},
                                           SpringCase{0, -1}, SpringCase{20, -1}, SpringCase{35, -1},
                                           SpringCase{359, -1}));

TEST(UpperFork, FollowsTheHandlebarEveryFrame) {
  BikeWorld w{"bike0"};
  auto& s = *w.bike->getComponent<MotoSuspensionManager>();
  for (float steer : {-1.f, 0.4f, 1.f}) {
    w.moto->rb->setVelocity({0, 0, 1});
    w.apply({.steer = steer});
    w.moto->fixedUpdate();  // turns the handlebar
    s.update();
    const Quat bar = w.moto->motoGeometry.handles->transform().rotation();
    EXPECT_LT(angleBetween(s.frontSuspensionMesh->transform().rotation() * Vec3::forward(), bar * Vec3::forward()),
              0.01f)
        << "steer " << steer;
  }
}

}  // namespace
}  // namespace rl::test
