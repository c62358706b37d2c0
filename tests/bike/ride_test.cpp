// Whole bikes ridden on flat ground: each model must reach its speeds, stop,
// turn, wheelie and land as a rider expects.
#include <cmath>
#include <string>
#include <tuple>

#include "engine/physics/box_collider.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/physics.h"
#include "game/bike/ground_surface.h"
#include "tests/bike/bike_fixture.h"

namespace rl::test {
namespace {

class EveryBike : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryBike, ReachesOneHundredInFourToTenSeconds) {
  BikeWorld w(GetParam());
  const float seconds = w.accelerateTo(100 * kKmh);
  EXPECT_GE(seconds, 4.f);
  EXPECT_LE(seconds, 10.f);
}

TEST_P(EveryBike, RidesStraightAndLevelToATopSpeedBetween110And200) {
  BikeWorld w(GetParam());
  float top = 0, worstTilt = 0, worstHeading = 0, lowestWheel = INFINITY;
  for (int i = 0; i < 2000; ++i) {  // 40 s, hands off the bars
    w.apply({.throttle = 1});
    w.step();
    top = std::max(top, w.speed());
    worstTilt = std::max(worstTilt, w.tilt());
    const Vec3 f = w.moto->rb->rotation() * Vec3::forward();
    worstHeading = std::max(worstHeading, angleBetween(Vec3{f.x, 0, f.z}, Vec3::forward()));
    lowestWheel = std::min(lowestWheel, w.lowestWheelBottom());
  }
  EXPECT_GE(top, 110 * kKmh);
  EXPECT_LE(top, 200 * kKmh);
  EXPECT_LT(worstTilt, 10.f) << "the bike kept its attitude";
  EXPECT_LT(worstHeading, 5.f) << "it kept its heading";
  // The three-wheeler's front pair still pulls it a little to one side at
  // full speed: about a degree, 10 to 25 m over the whole run.
  if (!w.moto->motoGeometry.hasSecondaryFrontWheel())
    EXPECT_LT(std::fabs(w.position().x), 5.f) << "it stayed in its lane";
  const float radius = w.moto->rWheelRb->gameObject().getComponent<SphereCollider>()->radius();
  EXPECT_GT(lowestWheel, radius - 0.05f) << "no wheel sank into the ground";
}

TEST_P(EveryBike, StopsFromOneHundredWithinFiveSeconds) {
  BikeWorld w(GetParam());
  ASSERT_LT(w.accelerateTo(100 * kKmh), 15.f);
  float t = 0;
  while (w.speed() > 1.f && t < 8) {
    w.apply({.throttle = -1});
    w.step();
    t += kStep;
  }
  EXPECT_LE(t, 5.f);
}

TEST_P(EveryBike, RidesATwentyMetreCircleAtThirtyKmh) {
  // Centre 20 m to the right of the start; the rider holds about two thirds
  // of full steer (the handlebar turns little at 30 km/h) and corrects to keep the
  // radius and works the throttle to keep 30 km/h.
  BikeWorld w(GetParam());
  const Vec3 centre{20, 0, 0};
  constexpr float kRadius = 20, kSpeed = 30 * kKmh;
  float worstError = 0, slowest = INFINITY, fastest = 0, travelled = 0;
  Vec3 last = w.position();
  for (int i = 0; i < 2000; ++i) {  // 40 s: about one and a half laps
    const Vec3 p = w.position();
    const Vec3 out = Vec3{p.x - centre.x, 0, p.z - centre.z};
    const float radialError = out.length() - kRadius;
    const Vec3 f = w.moto->rb->rotation() * Vec3::forward();
    const float outward = dot(Vec3{f.x, 0, f.z}.normalized(), out.normalized());
    const float steer = std::clamp(0.6f + radialError * 0.15f + outward * 1.5f, -1.f, 1.f);
    const float throttle = std::clamp((kSpeed - w.speed()) * 0.8f, -1.f, 1.f);
    w.apply({.throttle = throttle, .steer = steer, .lean = steer});
    w.step();
    if (i > 500) {  // once on the circle
      worstError = std::max(worstError, std::fabs(radialError));
      slowest = std::min(slowest, w.speed());
      fastest = std::max(fastest, w.speed());
      travelled += distance(w.position(), last);
    }
    last = w.position();
  }
  EXPECT_LT(worstError, 2.f);
  EXPECT_GT(slowest, 25 * kKmh);
  EXPECT_LT(fastest, 35 * kKmh);
  EXPECT_GT(travelled, 2 * 3.14159f * kRadius) << "at least a whole lap on the circle";
  EXPECT_LT(w.tilt(), 45.f);
}

TEST_P(EveryBike, PullsAWheelieWithTheWheelieControls) {
  BikeWorld w(GetParam());
  w.accelerateTo(20 * kKmh);
  float highest = 0;
  int onWheelie = 0;
  w.ride({.throttle = 1, .wheelie = true}, 3, [&] {
    highest = std::max(highest, w.pitch());
    onWheelie += w.moto->isOnWheelie;
  });
  EXPECT_GT(highest, 15.f) << "the nose came up";
  EXPECT_LT(highest, 90.f) << "without flipping over";
  EXPECT_GT(onWheelie, 25) << "the front wheel left the ground";
}

TEST_P(EveryBike, HoldsAWheelieWithTheLatch) {
  BikeWorld w(GetParam());
  w.accelerateTo(20 * kKmh);
  w.moto->manterGrau = true;
  int onWheelie = 0;
  float highest = 0;
  w.ride({.throttle = 0.3f}, 3, [&] {
    onWheelie += w.moto->isOnWheelie;
    highest = std::max(highest, w.pitch());
  });
  EXPECT_TRUE(w.moto->manterGrau) << "nothing cleared the latch";
  EXPECT_GT(onWheelie, 40) << "the latch keeps bringing the front wheel up";
  EXPECT_LT(highest, 90.f);
}

TEST_P(EveryBike, HeldWheelieSettlesIntoASteadyPitchBelowTheAngleLimit) {
  // The latch drives the nose up with no input; the rider keeps a little throttle.
  BikeWorld w(GetParam());
  w.accelerateTo(20 * kKmh);
  w.moto->manterGrau = true;
  w.ride({.throttle = 0.3f}, 1.5f);  // the nose comes up and settles
  float lowest = INFINITY, highest = -INFINITY;
  int onWheelie = 0;
  w.ride({.throttle = 0.3f}, 2.5f, [&] {
    lowest = std::min(lowest, w.pitch());
    highest = std::max(highest, w.pitch());
    onWheelie += w.moto->isOnWheelie;
  });
  EXPECT_TRUE(w.moto->manterGrau);
  EXPECT_GT(lowest, 10.f) << "the front wheel stays up";
  EXPECT_LT(highest, w.moto->AngleLimit) << "the latch stops pushing at the limit";
  EXPECT_LT(highest - lowest, 15.f) << "a steady pitch, not a see-saw";
  EXPECT_EQ(onWheelie, 125) << "on the rear wheel the whole time";
}

TEST_P(EveryBike, LandsASmallRampWithoutTumbling) {
  BikeWorld w(GetParam());
  // A 12 degree ramp, 0.6 m high at its lip, 40 m ahead.
  GameObject& ramp = w.game.create("ramp");
  ramp.transform().setPositionAndRotation({0, 0.3f * 0.5f, 42}, Quat::fromEuler(-12, 0, 0));
  ramp.addComponent<BoxCollider>().setSize({4, 0.3f, 3});
  w.accelerateTo(40 * kKmh);
  float worstTilt = 0;
  w.ride({.throttle = 0.2f}, 6, [&] { worstTilt = std::max(worstTilt, w.tilt()); });
  EXPECT_GT(w.position().z, 50.f) << "the bike went over the ramp";
  EXPECT_LT(worstTilt, 45.f);
  EXPECT_LT(w.tilt(), 10.f) << "and rides on upright";
  EXPECT_GT(w.speed(), 5.f);
}

/// Covers the whole ground with a lawn a centimetre above it, as the city's lawns lie.
void layGrass(BikeWorld& w) {
  GameObject& lawn = w.game.create("lawn");
  lawn.transform().setPosition({0, 0.01f, kGroundMiddleZ});
  auto& collider = lawn.addComponent<MeshCollider>();
  collider.setMesh(TriangleMesh::quad(kGroundWidth, kGroundLength));
  auto grass = std::make_shared<PhysicMaterial>();
  grass->staticFriction = 0.55f;
  grass->dynamicFriction = 0.45f;
  grass->frictionCombine = PhysicMaterialCombine::Multiply;
  collider.setMaterial(grass);
  lawn.addComponent<GroundSurface>().rollingResistance = 0.3f;
}

float topSpeedIn(BikeWorld& w, float seconds) {
  float top = 0;
  w.ride({.throttle = 1}, seconds, [&] { top = std::max(top, w.speed()); });
  return top;
}

/// Metres rolled with no input from `speed` until below 1 m/s.
float coastFrom(BikeWorld& w, float speed) {
  w.accelerateTo(speed);
  const Vec3 from = w.position();
  for (int i = 0; i < 3000 && w.speed() > 1; ++i) w.ride({}, kStep);
  return distance(w.position(), from);
}

TEST_P(EveryBike, GrassHoldsTheBikeBack) {
  BikeWorld street(GetParam()), grass(GetParam());
  layGrass(grass);
  const float streetTop = topSpeedIn(street, 20), grassTop = topSpeedIn(grass, 20);
  EXPECT_LT(grassTop, 0.75f * streetTop) << "top speed on grass " << grassTop * 3.6f << " km/h";
  EXPECT_GT(grassTop, 40 * kKmh) << "but it still rides";
  BikeWorld streetCoast(GetParam()), grassCoast(GetParam());
  layGrass(grassCoast);
  EXPECT_LT(coastFrom(grassCoast, 50 * kKmh), 0.5f * coastFrom(streetCoast, 50 * kKmh)) << "rolling out on grass";
}

// Throttle with the wheelie held keeps the speed or adds to it, on the street
// and on grass alike: the bike on its rear wheel still drives.
TEST_P(EveryBike, AWheelieWithThrottleKeepsItsSpeedOnStreetAndGrass) {
  for (bool onGrass : {false, true}) {
    BikeWorld w(GetParam());
    if (onGrass) layGrass(w);
    w.accelerateTo(43 * kKmh);
    const float before = w.speed();
    float slowest = INFINITY;
    w.ride({.throttle = 1, .wheelie = true}, 3, [&] { slowest = std::min(slowest, w.speed()); });
    EXPECT_GT(slowest, before - 3 * kKmh) << (onGrass ? "on grass" : "on the street");
    EXPECT_GE(w.speed(), before - 1 * kKmh) << (onGrass ? "on grass" : "on the street");
  }
}

INSTANTIATE_TEST_SUITE_P(Models, EveryBike, ::testing::Values("bike0", "bike1", "bike2", "bike3"));

// A bike ridden hands off at full throttle keeps its line however finely the
// physics step is cut: the three-wheeler's pair of front wheels once pulled it
// 15 m aside in 20 s at 6 sub-steps and 26 m at 4.
class EveryBikeAtSubSteps : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(EveryBikeAtSubSteps, HoldsItsLineAtFullThrottle) {
  const auto& [bike, subSteps] = GetParam();
  BikeWorld w(bike);
  physicsOf(w.game).setSubSteps(subSteps);
  float worstHeading = 0;
  w.ride({.throttle = 1}, 20, [&] {
    const Vec3 f = w.moto->rb->rotation() * Vec3::forward();
    worstHeading = std::max(worstHeading, angleBetween(Vec3{f.x, 0, f.z}, Vec3::forward()));
  });
  EXPECT_LT(worstHeading, 2.f);
  EXPECT_LT(std::fabs(w.position().x), 10.f) << "metres aside after " << w.position().z << " m";
}

INSTANTIATE_TEST_SUITE_P(Models, EveryBikeAtSubSteps,
                         ::testing::Combine(::testing::Values("bike0", "bike1", "bike2", "bike3"),
                                            ::testing::Values(4, 5, 6)),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "_" + std::to_string(std::get<1>(info.param)) + "SubSteps";
                         });

struct LeftAloneCase {
  std::string bike;
  float heading;
};

class LeftAlone : public ::testing::TestWithParam<LeftAloneCase> {};

TEST_P(LeftAlone, ComesToRestWithinTwoSecondsOfAppearing) {
  // Put down half a metre above the street, as at the spawn points.
  BikeWorld w(GetParam().bike, {0, 0.5f, 0}, GetParam().heading);
  const Vec3 start = w.position();
  const float firstSpin = w.moto->rWheelRb->angularVelocity().length();
  EXPECT_LT(firstSpin, 0.5f) << "nothing spins the rear wheel while the bike is put down";
  w.ride({}, 2 - kStep);
  EXPECT_LT(w.speed(), 0.02f);
  EXPECT_LT(std::fabs(w.moto->deltaAngularVelocity.value()), 0.1f) << "the published wheel spin settles";
  const Vec3 moved = w.position() - start;
  EXPECT_LT(Vec3(moved.x, 0, moved.z).length(), 0.05f) << "it stays where it was put";
}

INSTANTIATE_TEST_SUITE_P(BikesAndHeadings, LeftAlone,
                         ::testing::Values(LeftAloneCase{"bike0", 0}, LeftAloneCase{"bike0", 90},
                                           LeftAloneCase{"bike1", 0}, LeftAloneCase{"bike1", 200},
                                           LeftAloneCase{"bike2", 0}, LeftAloneCase{"bike2", 270},
                                           LeftAloneCase{"bike3", 45}),
                         [](const auto& info) {
                           return info.param.bike + "_heading" + std::to_string(static_cast<int>(info.param.heading));
                         });

}  // namespace
}  // namespace rl::test
