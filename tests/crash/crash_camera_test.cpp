// What a crash and the recovery show to the player who rides the bike: a real
// bike with its cameras, the real ragdoll with its own camera, the play camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/camera/camera_holder.h"
#include "game/camera/moto_camera.h"
#include "game/camera/play_camera.h"
#include "game/camera/trocar_camera.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/ragdoll/ragdoll_content.h"
#include "game/rider/crash/moto_status.h"

namespace rl::test {
namespace {

// Plays a crash and a recovery in a full game and checks which camera the player looks through.
// The fixture settles a bike on flat ground, picks one of two cameras, and then writes the
// status's dislodged value to throw the rider or put him back. That value is acted on in the next
// frame, so the helpers run one before a test looks at the ragdoll or the cameras. The ragdoll and
// its camera can be reached only while the rider is down.
constexpr float kFrame = 1.f / 60;

/// Parameter: whether the player rides with the bike's own camera (true) or the follow camera.
class CrashCameras : public testing::TestWithParam<bool> {
 protected:
  CrashCameras() : game(GameConfig{.logToFile = false, .name = "crash-camera-test"}) {
    game.log().setCapture(true);
    game.log().setEcho(false);
    GameObject& ground = game.create("ground");
    // Half of the box's height of 1 below zero, which puts the surface the bike stands on at y =
    // 0.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({400, 1, 400});
    registerRagdollContent(game);
    registerCameraContent(game);
    registerBikeTemplates(game);
    mainCamera = &buildPlayCamera(game);
    bike = &game.templates().instantiate(bikeTemplateId(0), {0, 0.1f, 0}, Quat::identity());
    status = bike->getComponent<MotoStatus>();
    switcher = bike->transform().find(kCameraCanvasName)->gameObject().getComponent<TrocarCamera>();
    // The bike spawns 0.1 above the ground; 90 frames let it drop and settle before a camera is
    // chosen.
    run(1.5f);
    if (secondChosen()) switcher->SwitchCamera();
  }

  static bool secondChosen() { return GetParam(); }
  void run(float seconds) {
    // Rounded, not truncated: 0.1 s should be 6 frames even if the float division comes out just
    // under 6.
    for (int i = 0; i < std::lround(seconds / kFrame); ++i) game.frame(kFrame);
  }
  void throwRider(float speed) {
    // The bike is made of several bodies; giving them one velocity makes it slide as a whole,
    // where a single moving body would drag on the others.
    for (RigidBody* body : bike->getComponentsInChildren<RigidBody>()) body->setVelocity({0, 0, speed});
    // Written directly, so the throw does not depend on the impact or angle thresholds.
    status->dislodged.setValue(true);
    game.frame(kFrame);
  }
  void getBackOn() {
    status->dislodged.setValue(false);
    game.frame(kFrame);
  }

  GameObject& secondCamera() { return switcher->camera2->gameObject(); }
  // Valid only while instantiatedRagdoll is set; callers check that first.
  GameObject& ragdollCamera() { return *status->instantiatedRagdoll->getComponent<CameraHolder>()->camera; }
  Transform* followTarget() { return mainCamera->getComponent<MotoCamera>()->target.get(); }
  /// The camera whose picture the player sees.
  GameObject* drawn() {
    Camera* camera = Camera::main(game);
    return camera ? &camera->gameObject() : nullptr;
  }
  GameObject& chosenCamera() { return secondChosen() ? secondCamera() : *mainCamera; }

  // Owns the objects that the pointers below refer to.
  Game game;
  GameObject* mainCamera = nullptr;
  GameObject* bike = nullptr;
  MotoStatus* status = nullptr;
  TrocarCamera* switcher = nullptr;
};

TEST_P(CrashCameras, DownThePlayerWatchesTheThrownRider) {
  throwRider(12);
  ASSERT_TRUE(status->instantiatedRagdoll);
  EXPECT_TRUE(ragdollCamera().activeSelf()) << "the ragdoll's camera shows";
  run(0.1f);
  Transform& hips = *status->instantiatedRagdoll->transform().find("mixamorig:Hips");
  if (secondChosen()) {
    EXPECT_FALSE(secondCamera().activeSelf()) << "the bike's own camera is hidden";
    EXPECT_EQ(drawn(), &ragdollCamera());
  } else {
    EXPECT_EQ(followTarget(), status->instantiatedRagdoll->transform().child(0));
    EXPECT_EQ(followTarget(), &hips) << "the ragdoll's first child is its hips";
    // The ragdoll's camera object is active in this case too, as checked above, yet the picture
    // stays with the play camera, which now follows the hips.
    EXPECT_EQ(drawn(), mainCamera);
  }
}

TEST_P(CrashCameras, TheSwitchIsRefusedWhileDownAndTheChosenCameraComesBack) {
  throwRider(12);
  run(0.5f);
  switcher->SwitchCamera();
  // Camera 1 is the follow camera, so the flag is the opposite of the parameter; an unchanged flag
  // means the press was refused, not saved up for later.
  EXPECT_EQ(switcher->isCamera1Active, !secondChosen());
  EXPECT_FALSE(secondCamera().activeSelf()) << "pressing switch while down shows nothing new";

  getBackOn();
  EXPECT_FALSE(status->instantiatedRagdoll);
  EXPECT_EQ(switcher->isCamera1Active, !secondChosen());
  EXPECT_TRUE(chosenCamera().activeSelf());
  EXPECT_EQ(secondCamera().activeSelf(), secondChosen());
  EXPECT_EQ(followTarget(), &bike->transform()) << "the follow camera is back on the bike body";
  game.frame(kFrame);
  EXPECT_EQ(drawn(), &chosenCamera());

  // The same call that was refused above now flips the flag, so the refusal ended with the
  // recovery.
  switcher->SwitchCamera();
  EXPECT_EQ(switcher->isCamera1Active, secondChosen()) << "riding again, switching works";
}

INSTANTIATE_TEST_SUITE_P(Chosen, CrashCameras, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           // These become part of the test names, where GoogleTest accepts no
                           // spaces and no duplicates.
                           return info.param ? std::string("BikesOwnCamera") : std::string("FollowCamera");
                         });

// The ragdoll's camera travels with the hips at the distance it started from
// and keeps looking at them, however far the rider slides.
TEST(RagdollCamera, TravelsWithTheThrownRiderAndLooksAtHim) {
  Game game(GameConfig{.logToFile = false, .name = "ragdoll-camera-test"});
  game.log().setCapture(true);
  game.log().setEcho(false);
  GameObject& ground = game.create("ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider>().setSize({400, 1, 400});
  registerRagdollContent(game);
  registerCameraContent(game);
  registerBikeTemplates(game);
  buildPlayCamera(game);
  GameObject& bike = game.templates().instantiate(bikeTemplateId(0), {0, 0.1f, 0}, Quat::identity());
  auto* status = bike.getComponent<MotoStatus>();
  bike.transform().find(kCameraCanvasName)->gameObject().getComponent<TrocarCamera>()->SwitchCamera();
  for (int i = 0; i < 90; ++i) game.frame(kFrame);
  for (RigidBody* body : bike.getComponentsInChildren<RigidBody>()) body->setVelocity({0, 0, 15});
  status->dislodged.setValue(true);
  // The first frame creates the ragdoll; the second lets it and its camera run once before the
  // starting distance is measured.
  game.frame(kFrame);
  game.frame(kFrame);

  Transform& camera = status->instantiatedRagdoll->getComponent<CameraHolder>()->camera->transform();
  Transform& hips = *status->instantiatedRagdoll->transform().find("mixamorig:Hips");
  const float startDistance = (camera.position() - hips.position()).length();
  const Vec3 start = hips.position();
  for (int i = 0; i < 120; ++i) game.frame(kFrame);
  // Guards the checks below: if the rider hardly moved, a camera standing still would pass the
  // distance check as well.
  ASSERT_GT((hips.position() - start).length(), 3.f) << "the rider slid on";
  const Vec3 toHips = hips.position() - camera.position();
  EXPECT_NEAR(toHips.length(), startDistance, 0.05f);
  // A cosine of 0.999 allows the view to be about 2.6° off the hips.
  EXPECT_GT(dot(camera.forward(), toHips.normalized()), 0.999f);
}

}  // namespace
}  // namespace rl::test
