// One physics step of the controller at a time: the step is called directly,
// so what it wrote is seen before the physics integrates anything.
#include <algorithm>
#include <vector>

#include "tests/bike/bike_fixture.h"

namespace rl::test {
namespace {

class OneStep : public ::testing::Test {
 protected:
  BikeWorld w{"bike0"};
  MotoController& m = *w.moto;

  /// The body moving forward at `speed`, then one controller step with `c`.
  void stepAt(float speed, const Controls& c = {}) {
    m.rb->setVelocity(m.rb->rotation() * Vec3{0, 0, speed});
    w.apply(c);
    m.fixedUpdate();
  }
};

struct GearCase {
  int gears;
  float speed;
  int band;
  float ratio;
};

class GearBands : public OneStep, public ::testing::WithParamInterface<GearCase> {};

TEST_P(GearBands, FollowTheSpeed) {
  const GearCase c = GetParam();
  m.engineSettings.numOfGears = c.gears;
  stepAt(c.speed);
  EXPECT_EQ(m.currGear, c.band);
  EXPECT_NEAR(m.engineSettings.gearRatio, c.ratio, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, GearBands,
                         ::testing::Values(GearCase{5, 0, 1, 0}, GearCase{5, 12, 3, 0.4f}, GearCase{5, 4.9f, 1, 0.98f},
                                           GearCase{5, 30, 5, 1}, GearCase{1, 0.5f, 1, 0.5f}));

/// Records, after every physics step of the bike, whether the drive torque was cut.
class GearCutWatch : public Behaviour {
 public:
  MotoController* moto = nullptr;
  std::vector<bool> cut;
  void fixedUpdate() override { cut.push_back(moto->engineSettings.currentGear == 0); }
};

// The game's frames are not its physics steps: at 60 frames per second a frame
// has no step or one, a slow frame has several. The cut is the same whatever
// the frame rate.
class GearCutAtFrameRate : public ::testing::TestWithParam<float> {};

TEST_P(GearCutAtFrameRate, ABandChangeCutsTheDriveTorqueForAMomentButNotThePush) {
  BikeWorld w{"bike0"};
  MotoController& m = *w.moto;
  m.engineSettings.numOfGears = 5;
  w.accelerateTo(6);  // band 2 by now, the first change long done
  ASSERT_TRUE(m.changeGear);
  auto& watch = w.game.create("watch").addComponent<GearCutWatch>();
  watch.moto = &m;
  const float frame = GetParam();
  auto ride = [&] {
    w.apply({.throttle = 1});
    w.game.frame(frame);
  };
  while (m.currGear < 3) ride();
  const float speedAtChange = w.speed();
  for (float t = 0; t < 0.4f; t += frame) ride();
  const long cutSteps = std::count(watch.cut.begin(), watch.cut.end(), true);
  // The step that saw the band change, then until 0.15 s have passed: 0.15 s
  // plus what is left of a step.
  EXPECT_EQ(cutSteps, 8) << "frames of " << frame << " s";
  const auto begins = std::find(watch.cut.begin(), watch.cut.end(), true);
  const auto ends = std::find(begins, watch.cut.end(), false);
  EXPECT_EQ(std::find(ends, watch.cut.end(), true), watch.cut.end()) << "one unbroken cut";
  EXPECT_EQ(m.engineSettings.currentGear, 3);
  EXPECT_GT(w.speed(), speedAtChange) << "the forward push kept going";
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, GearCutAtFrameRate, ::testing::Values(kStep, 1.f / 60, 1.f / 30, 0.07f));

TEST_F(OneStep, OverlappingGearChangesEndWithTheFirst) {
  m.GearChange(0.1f);
  w.step();  // 0.02 s into the first change
  m.GearChange(0.5f);
  w.step(4);
  EXPECT_FALSE(m.changeGear);
  w.step(2);
  EXPECT_TRUE(m.changeGear) << "the first change's 0.1 s are over";
}

TEST_F(OneStep, LeanGrowsWithSpeedUpToTenMetresPerSecond) {
  const float full = m.leanCurve.evaluate(1);
  for (auto [speed, share] : {std::pair{0.f, 0.f}, {5.f, 0.5f}, {10.f, 1.f}, {20.f, 1.f}}) {
    stepAt(speed, {.lean = 1});
    EXPECT_NEAR(m.turnLeanAmount, -full * share, 1e-3f) << "at " << speed << " m/s";
  }
}

TEST_F(OneStep, DrivingStraightMovesTheCentreOfMassForward) {
  m.engineSettings.gearRatio = 0;  // the previous step's ratio is used
  stepAt(0, {.throttle = 1});
  EXPECT_NEAR(m.rb->centerOfMass().z, m.centerOfMassOffset.z + 1, 1e-4f);
  m.engineSettings.gearRatio = 1;
  stepAt(0, {.throttle = 1});
  EXPECT_NEAR(m.rb->centerOfMass().z, m.centerOfMassOffset.z + 0.5f, 1e-4f);
  stepAt(0, {.throttle = 1, .steer = 0.01f});
  EXPECT_NEAR(m.rb->centerOfMass().z, m.centerOfMassOffset.z, 1e-4f) << "any steer removes the shift";
  stepAt(0, {});
  EXPECT_NEAR(m.rb->centerOfMass().z, m.centerOfMassOffset.z, 1e-4f);
}

TEST_F(OneStep, FrictionPairsSetTheSidewaysGrip) {
  for (auto [pair, kept] : {std::pair{Vec2{0.5f, 0.5f}, 1.f}, {Vec2{1, 1}, 0.5f}, {Vec2{0.3f, 0.2f}, 1.f}}) {
    m.wheelFrictionSettings.rFriction = pair;
    const Vec3 axle = m.rWheelRb->rotation() * Vec3::right();
    m.rWheelRb->setVelocity(axle * 2.f);
    m.fixedUpdate();
    EXPECT_NEAR(dot(m.rWheelRb->velocity(), axle), 2.f * kept, 1e-3f) << pair.x << " + " << pair.y;
    EXPECT_FLOAT_EQ(m.wheelFrictionSettings.rPhysicMaterial->staticFriction, pair.x);
  }
}

TEST_F(OneStep, WithFreestyleOffTheRollIsImposedExactly) {
  m.airTimeSettings.freestyle = false;
  stepAt(12, {.lean = 0.5f});
  const float roll = m.rb->rotation().eulerAngles().z;
  const float expected = std::fmod(m.turnLeanAmount + 360.f, 360.f);
  EXPECT_NEAR(roll, expected, 0.05f);
  EXPECT_FALSE(m.stuntMode);
}

TEST_F(OneStep, BrakingOrAskingForMoreAtTheTopClearsTheWheelieLatch) {
  m.manterGrau = true;
  stepAt(5, {.throttle = 0.5f});
  EXPECT_TRUE(m.manterGrau);
  stepAt(5, {.throttle = -0.2f});
  EXPECT_FALSE(m.manterGrau) << "any brake";

  m.manterGrau = true;
  m.rb->setRotation(Quat::fromEuler(-(m.AngleLimit - 9), 0, 0));  // nose up past AngleLimit - 10
  w.apply({.throttle = 1, .wheelie = true});
  m.fixedUpdate();
  EXPECT_FALSE(m.manterGrau);
}

}  // namespace
}  // namespace rl::test
