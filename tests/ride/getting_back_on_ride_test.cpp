// Getting back on as a player lives it: ride into a wall at speed, go down,
// press "Levantar" and ride off. The bike comes back on its wheels, upright,
// at rest and clear of the wall, and rides on without crashing again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/box_collider.h"
#include "game/rider/crash/moto_status.h"
#include "tests/ride/ride_harness.h"

namespace rl {
namespace {

constexpr int kFramesPerSecond = 60;
/// On the long straight south of the avenue, heading south.
constexpr Vec3 kStart{0, 0.5f, -240};
constexpr float kSouth = 180;
constexpr float kWallZ = -320;

/// Tilt of the body's up axis from the vertical, degrees.
float tiltOf(const MotoController& m) { return angleBetween(m.rb->rotation() * Vec3::up(), Vec3::up()); }

class WallCrash : public testing::TestWithParam<int> {
 protected:
  WallCrash() : ride(GetParam(), kStart, kSouth, ControlMode::Buttons) {
    GameObject& wall = ride.game().create("test wall");
    wall.transform().setPosition({0, 1, kWallZ});
    wall.addComponent<BoxCollider>().setSize({4, 2, 1});
  }
  MotoStatus& status() { return *ride.moto().gameObject().getComponent<MotoStatus>(); }
  void seconds(float s) {
    for (int i = 0; i < std::lround(s * kFramesPerSecond); ++i) ride.frame();
  }

  LiveRide ride;
};

TEST_P(WallCrash, GettingBackOnPutsTheBikeUprightAtRestAndItRidesOn) {
  MotoController& moto = ride.moto();
  ride.press("Acelerar");
  float hitSpeed = 0;
  for (int i = 0; i < 20 * kFramesPerSecond && !status().dislodged.value(); ++i) {
    hitSpeed = moto.rb->velocity().length();
    ride.frame();
  }
  ride.release("Acelerar");
  ASSERT_TRUE(status().dislodged.value()) << "the wall did not throw the rider";
  EXPECT_GT(hitSpeed * 3.6f, 40) << "a crash at speed";
  seconds(2);  // the bike lies against the wall

  ride.press("Respawn");
  ride.release("Respawn");
  float worstSpeedLate = 0, worstTiltLate = 0;
  for (int i = 0; i < kFramesPerSecond; ++i) {
    ride.frame();
    if (i >= kFramesPerSecond / 2) {
      worstSpeedLate = std::max(worstSpeedLate, moto.rb->velocity().length());
      worstTiltLate = std::max(worstTiltLate, tiltOf(moto));
    }
  }
  ASSERT_FALSE(status().dislodged.value());
  EXPECT_LT(worstTiltLate, 10.f) << "upright on its wheels";
  EXPECT_LT(worstSpeedLate, 0.5f) << "at rest";
  EXPECT_GT(moto.transform().position().z, kWallZ + 0.5f + 0.5f) << "stepped back from the wall, on its near side";
  seconds(1);
  EXPECT_LT(moto.rb->velocity().length(), 0.02f) << "left alone, it stands still two seconds after getting back on";

  // Ride off: a little steer to pass the wall, then straight on for 50 m.
  const Vec3 from = moto.transform().position();
  ride.press("Acelerar");
  ride.press("Esquerda");
  seconds(0.8f);
  ride.release("Esquerda");
  bool thrown = false;
  float travelled = 0;
  Vec3 last = from;
  for (int i = 0; i < 12 * kFramesPerSecond && travelled < 50; ++i) {
    ride.frame();
    thrown = thrown || status().dislodged.value();
    travelled += distance(moto.transform().position(), last);
    last = moto.transform().position();
  }
  EXPECT_FALSE(thrown) << "crashed again after getting back on";
  EXPECT_GE(travelled, 50.f) << "rode off";
}

INSTANTIATE_TEST_SUITE_P(Bikes, WallCrash, ::testing::Values(0, 1));

}  // namespace
}  // namespace rl
