// Getting back on as a player lives it: ride into a wall at speed, go down,
// press "Levantar" and ride off. The bike comes back on its wheels, upright,
// at rest and clear of the wall, and rides on without crashing again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "game/camera/moto_camera.h"
#include "game/camera/play_camera.h"
#include "game/content/city/city_layout.h"
#include "game/content/city/city_plan.h"
#include "game/content/scenes/play_scene_parts.h"
#include "game/ride/autopilot.h"
#include "game/ride/bot_riders.h"
#include "game/rider/crash/moto_ragdoll_joint_imitation.h"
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

/// The follow camera's target now.
Transform* cameraTarget(Game& game) {
  Camera* main = Camera::main(game);
  MotoCamera* follow = main ? main->gameObject().getComponent<MotoCamera>() : nullptr;
  return follow ? follow->target.get() : nullptr;
}

// Four bots of the host ride the city's rings beside the player. They are the
// host's to run, but the player's own bike keeps Owner and the camera, and the
// player's crash throws the player's own rider.
class WallCrashAmongBots : public WallCrash {
 protected:
  void addBots(int count) {
    const CityPlan plan(loadCityLayout(cityLayoutPath(), ride.game().log()).grid);
    const std::vector<std::string> templates = playableBikeTemplates();
    for (int i = 0; i < count; ++i) {
      const std::vector<Vec2> route = botRoute(plan, i);
      MotoController* bot = spawnBotBike(ride.game(), templates[static_cast<size_t>(i) % templates.size()], i, route);
      ASSERT_NE(bot, nullptr);
      addAutopilot(*bot, route);
      bots.emplace_back(bot);
    }
  }
  std::vector<Ref<MotoController>> bots;
};

TEST_P(WallCrashAmongBots, TheCameraAndTheRagdollStayThePlayers) {
  addBots(4);
  MotoController& moto = ride.moto();
  Transform& bike = moto.transform();
  int framesOffThePlayer = 0, framesNotOwner = 0;
  auto watch = [&] {
    framesNotOwner += MotoController::Owner(ride.game()) != &moto;
    Transform* target = cameraTarget(ride.game());
    GameObject* ragdoll = status().instantiatedRagdoll.get();
    const bool onPlayer = target == &bike || (ragdoll && target && target->isChildOf(ragdoll->transform()));
    framesOffThePlayer += !onPlayer;
  };
  ride.press("Acelerar");
  for (int i = 0; i < 20 * kFramesPerSecond && !status().dislodged.value(); ++i) {
    ride.frame();
    watch();
  }
  ride.release("Acelerar");
  ASSERT_TRUE(status().dislodged.value()) << "the wall did not throw the rider";
  for (int i = 0; i < kFramesPerSecond; ++i) {
    ride.frame();
    watch();
  }
  GameObject* ragdoll = status().instantiatedRagdoll.get();
  ASSERT_NE(ragdoll, nullptr);
  EXPECT_EQ(ragdoll->getComponent<MotoRagdollJointImitation>()->motoController.get(), &moto);
  const Vec3 hips = ragdoll->transform().find("mixamorig:Hips")->position();
  EXPECT_LT(distance(Vec3{hips.x, 0, hips.z}, Vec3{bike.position().x, 0, bike.position().z}), 8.f)
      << "the player's ragdoll lies by the player's bike";
  EXPECT_EQ(cameraTarget(ride.game())->root(), &ragdoll->transform()) << "the camera follows the player's ragdoll";

  ride.press("Respawn");
  ride.release("Respawn");
  for (int i = 0; i < 2 * kFramesPerSecond; ++i) {
    ride.frame();
    watch();
  }
  EXPECT_EQ(cameraTarget(ride.game()), &bike) << "back on the player's bike";
  EXPECT_EQ(framesNotOwner, 0) << "a bot took Owner";
  EXPECT_EQ(framesOffThePlayer, 0) << "the camera left the player";
  for (const Ref<MotoController>& bot : bots) {
    ASSERT_TRUE(bot);
    EXPECT_TRUE(bot->isOwner()) << "the host runs its bots";
    EXPECT_EQ(bot->gameObject().transform().find(kCameraCanvasName), nullptr) << "no camera switcher on a bot";
    EXPECT_EQ(bot->painel.get(), nullptr) << "a bot does not write the speed readout";
  }
}

INSTANTIATE_TEST_SUITE_P(Bikes, WallCrashAmongBots, ::testing::Values(0));

}  // namespace
}  // namespace rl
