/*
 * Checks which camera is shown when the view is switched, when the bike crashes and when it
 * recovers, and how the bike's own camera is placed and tilted. SwitchScene drives a bare body
 * through MotoStatus: a test flips the dislodged value, lets frames run, then reads active flags,
 * Camera::main and the follow camera's target. TiltScene uses a bike built from a template and
 * sets the wheelie state by hand. The remaining tests need no fixture: one measures the camera of
 * each bike template against its handles, the other feeds directions straight to noseUpAngle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game.h"
#include "engine/math/scalar.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/camera/camera_holder.h"
#include "game/camera/moto_camera.h"
#include "game/camera/moto_perfect_mouse_look.h"
#include "game/camera/play_camera.h"
#include "game/camera/rider_cameras.h"
#include "game/camera/trocar_camera.h"
#include "game/bike/moto_controller.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/bikes/bike_fittings.h"
#include "game/rider/crash/moto_status.h"

namespace rl {
namespace {

constexpr float kFrame = 1.f / 60;
constexpr const char* kRagdollId = "camera test ragdoll";

// The play camera and one floating bike body fitted with the cameras the way
// every bike is, its crash status throwing a stand-in ragdoll that has a
// camera of its own.
struct SwitchScene : ::testing::Test {
  Game game{GameConfig{.logToFile = false, .name = "camera-switch"}};
  GameObject* mainCamera = nullptr;
  GameObject* bike = nullptr;
  MotoStatus* status = nullptr;
  TrocarCamera* switcher = nullptr;

  SwitchScene() {
    game.log().setCapture(true);
    game.log().setEcho(false);
    // Nothing holds the bike up in this scene, so without zero gravity it would fall while frames
    // run.
    physicsOf(game).setGravity({});
    game.templates().add(kRagdollId, [](Game& g) -> GameObject& {
      GameObject& root = g.create("ragdoll");
      // The hips are created before the ragdoll's camera is added, which makes them child 0, the
      // transform the follow camera is expected to target after a crash.
      g.create("hips", &root.transform()).transform().setLocalPosition({0, 1, 0});
      addRagdollCamera(g, root);
      return root;
    });
    registerCameraContent(game);
    mainCamera = &buildPlayCamera(game);
    bike = &game.create("bike");
    bike->addComponent<BoxCollider>().setSize({0.4f, 0.6f, 1.8f});
    bike->addComponent<RigidBody>().setMass(150);
    status = &bike->addComponent<MotoStatus>();
    status->ragdollPrefab = kRagdollId;
    // The body is not built from a bike file, so the registered fittings get an empty JSON object.
    // They add the camera canvas that the next lookup relies on.
    for (const BikeFitting& fit : game.context().get<BikeFittings>().fittings)
      fit(game, *bike, nlohmann::json::object());
    switcher = bike->transform().find(kCameraCanvasName)->gameObject().getComponent<TrocarCamera>();
    frames(2);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) game.frame(kFrame);
  }
  // Needs a switcher whose camera2 is set; neither is checked here.
  GameObject& secondCamera() { return switcher->camera2->gameObject(); }
  // Gives null if there is no ragdoll at the moment or if it carries no CameraHolder, so tests
  // assert on the result before using it.
  GameObject* ragdollCamera() {
    GameObject* ragdoll = status->instantiatedRagdoll.get();
    CameraHolder* holder = ragdoll ? ragdoll->getComponent<CameraHolder>() : nullptr;
    return holder ? holder->camera.get() : nullptr;
  }
  // Writes the crash state directly, with no collision involved, then runs two frames so that work
  // left to a later frame is done before the checks.
  void crash() {
    status->dislodged.setValue(true);
    frames(2);
  }
  void recover() {
    status->dislodged.setValue(false);
    frames(2);
  }
};

TEST_F(SwitchScene, StartsOnTheMainCameraWithTheBikesCameraHidden) {
  ASSERT_NE(switcher, nullptr);
  EXPECT_TRUE(switcher->isCamera1Active);
  EXPECT_EQ(switcher->camera1.get(), mainCamera->getComponent<Camera>());
  EXPECT_TRUE(mainCamera->activeSelf());
  EXPECT_FALSE(secondCamera().activeSelf());
  EXPECT_EQ(Camera::main(game), mainCamera->getComponent<Camera>());
}

TEST_F(SwitchScene, SwitchingShowsExactlyOneCamera) {
  switcher->SwitchCamera();
  EXPECT_FALSE(switcher->isCamera1Active);
  EXPECT_FALSE(mainCamera->activeSelf());
  EXPECT_TRUE(secondCamera().activeSelf());
  // The active flags have already changed inside SwitchCamera; a frame is run before asking for
  // the main camera.
  frames(1);
  EXPECT_EQ(Camera::main(game), switcher->camera2.get());

  switcher->SwitchCamera();
  EXPECT_TRUE(switcher->isCamera1Active);
  EXPECT_TRUE(mainCamera->activeSelf());
  EXPECT_FALSE(secondCamera().activeSelf());
}

TEST_F(SwitchScene, SwitchIsRefusedWhileDownAndTheSameCameraIsBackAfterRecovery) {
  // Both passes share one scene. The first leaves the follow camera chosen and the bike recovered,
  // which is the state the second pass starts from.
  for (bool chooseSecond : {false, true}) {
    SCOPED_TRACE(chooseSecond ? "bike's camera chosen" : "follow camera chosen");
    // Switches only if the wanted camera is not already chosen: on the first pass both sides are
    // false and nothing happens, on the second true differs from false and the bike's camera is
    // selected.
    if (chooseSecond != !switcher->isCamera1Active) switcher->SwitchCamera();
    crash();
    // An odd number of attempts matters: if they were honoured, three would end on the other
    // camera, while two would cancel out and hide the error.
    switcher->SwitchCamera();
    switcher->SwitchCamera();
    switcher->SwitchCamera();
    EXPECT_EQ(switcher->isCamera1Active, !chooseSecond);
    recover();
    EXPECT_EQ(switcher->isCamera1Active, !chooseSecond);
    EXPECT_EQ(mainCamera->activeSelf(), !chooseSecond);
    EXPECT_EQ(secondCamera().activeSelf(), chooseSecond);
  }
}

TEST_F(SwitchScene, CrashWithTheBikesCameraShowsTheRagdollsCameraInstead) {
  switcher->SwitchCamera();
  crash();
  ASSERT_NE(ragdollCamera(), nullptr);
  EXPECT_FALSE(secondCamera().activeSelf());
  EXPECT_TRUE(ragdollCamera()->activeSelf());
  EXPECT_EQ(Camera::main(game), ragdollCamera()->getComponent<Camera>());

  recover();
  EXPECT_TRUE(secondCamera().activeSelf());
  EXPECT_FALSE(mainCamera->activeSelf());
  EXPECT_EQ(Camera::main(game), switcher->camera2.get());
}

TEST_F(SwitchScene, CrashWithTheFollowCameraFollowsTheRagdollThenTheBike) {
  crash();
  ASSERT_NE(status->instantiatedRagdoll.get(), nullptr);
  GameObject& ragdoll = *status->instantiatedRagdoll;
  MotoCamera& follow = *mainCamera->getComponent<MotoCamera>();
  // The target is the hips, not the ragdoll's root, and the main camera stays active although this
  // ragdoll has a camera of its own.
  EXPECT_EQ(follow.target.get(), ragdoll.transform().child(0));
  EXPECT_TRUE(mainCamera->activeSelf());
  EXPECT_EQ(Camera::main(game), mainCamera->getComponent<Camera>());

  recover();
  EXPECT_EQ(follow.target.get(), &bike->transform());
}

// The same steps called straight, on a bike without a switcher and on a
// ragdoll without a camera: nothing to move, nothing breaks.
TEST_F(SwitchScene, CameraStepsLeaveBikesWithoutASwitcherAlone) {
  GameObject& bare = game.create("bare bike");
  GameObject& ragdoll = game.create("bare ragdoll");
  MotoCamera& follow = *mainCamera->getComponent<MotoCamera>();
  // Set by hand so the check below has a known value; no frame runs after this, so only the two
  // direct calls could change it.
  follow.target = bike->transform();
  showRagdollCameras(bare, ragdoll);
  showBikeCameras(bare);
  EXPECT_EQ(follow.target.get(), &bike->transform());
  EXPECT_TRUE(mainCamera->activeSelf());
}

// A real bike, floating, whose controller is stopped after its first frame so
// the test decides whether it is on a wheelie and how far its nose is up.
struct TiltScene : ::testing::Test {
  Game game{GameConfig{.logToFile = false, .name = "camera-tilt"}};
  MotoController* bike = nullptr;
  TrocarCamera* switcher = nullptr;

  TiltScene() {
    game.log().setCapture(true);
    game.log().setEcho(false);
    physicsOf(game).setGravity({});
    registerCameraContent(game);
    registerBikeTemplates(game);
    buildPlayCamera(game);
    GameObject& root = game.templates().instantiate(bikeTemplateId(0), {0, 5, 0}, Quat::identity());
    bike = root.getComponent<MotoController>();
    switcher = root.transform().find(kCameraCanvasName)->gameObject().getComponent<TrocarCamera>();
    game.frame(kFrame);
    bike->setEnabled(false);
  }
  // Runs about 60 frames per simulated second, then reads the camera's pitch relative to its
  // parent, so the bike's own rotation is not included. Positive is downwards, and wrapping makes
  // 350 read as -10.
  float tiltAfter(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) game.frame(kFrame);
    return wrapAngle180(switcher->camera2->transform().localEulerAngles().x);
  }
};

TEST_F(TiltScene, TheBikesCameraLooksDownByAngleAndFollowsTheNoseOnAWheelie) {
  // The bike must still be the one Owner returns although its controller is disabled.
  ASSERT_EQ(MotoController::Owner(game), bike);
  EXPECT_NEAR(tiltAfter(3), 10, 0.1f);
  switcher->angle = 25;
  EXPECT_NEAR(tiltAfter(3), 25, 0.1f);

  bike->isOnWheelie = true;
  bike->transform().setRotation(Quat::fromEuler(-50, 30, 0));  // nose 50 degrees up
  EXPECT_NEAR(tiltAfter(3), 30, 0.3f);

  bike->isOnWheelie = false;
  // The bike is still nose up, so clearing the flag alone starts the return from 30 to 25. After
  // roughly six frames the tilt must have left 30 without having reached 25.
  float halfway = tiltAfter(0.1f);
  EXPECT_GT(halfway, 25.5f);  // on its way back, smoothly
  EXPECT_LT(halfway, 29.5f);
}

// The second camera is the view a player switches to because it differs from
// the follow camera's view from behind: on board, over the handlebar, with the
// bars in the lower part of the picture and the road ahead above them.
TEST(SecondCamera, EveryBikesOwnCameraSitsOnBoardOverTheHandlebar) {
  for (int i = 0; i < bikeTemplateCount(); ++i) {
    SCOPED_TRACE(bikeTemplateId(i));
    Game game{GameConfig{.logToFile = false, .name = "second-camera"}};
    game.log().setCapture(true);
    game.log().setEcho(false);
    physicsOf(game).setGravity({});
    registerCameraContent(game);
    registerBikeTemplates(game);
    GameObject& root = game.templates().instantiate(bikeTemplateId(i), {0, 5, 0}, Quat::identity());
    const Transform& body = root.transform();
    const Camera& second = *body.find(kCameraCanvasName)->gameObject().getComponent<TrocarCamera>()->camera2;
    // Measured in the body's own space, so the spawn height of 5 drops out: a camera at world
    // height 6.2 would have a local y of 1.2.
    const Vec3 local = body.inverseTransformPoint(second.transform().position());
    const Vec3 handles = body.find("handles")->localPosition();
    EXPECT_NEAR(local.x, 0, 1e-4f);
    EXPECT_GT(local.y, handles.y + 0.3f) << "above the bars, at the rider's eyes";
    EXPECT_GT(local.z, handles.z - 0.8f) << "over the bars, not behind the rider";
    EXPECT_LT(local.z, handles.z);

    // Looking 10 degrees down (the switcher's resting tilt), the bars show low in the picture.
    GameObject& cameraObject = const_cast<GameObject&>(second.gameObject());
    // No frame has run in this game, so the tilt is set by hand.
    cameraObject.transform().setLocalRotation(Quat::fromEuler(10, 0, 0));
    Vec3 bars = second.worldToScreenPoint(body.find("handles")->position());
    Vec2 screen = game.input().screenSize();
    EXPECT_GT(bars.z, second.nearClipPlane());
    // Screen y grows downwards: on a picture 720 high the bars must lie between 540 and 720, the
    // bottom quarter.
    EXPECT_GT(bars.y, 0.75f * screen.y);
    EXPECT_LT(bars.y, screen.y);
  }
}

// The nose-up angle the wheelie tilt is made of.
TEST(NoseUpAngle, IsTheAngleAboveTheHorizontalOrNoneWhenVertical) {
  // The angle carries no sign, so 45 degrees down also expects 45. Straight up has no horizontal
  // heading to measure from, so no angle is formed.
  struct Case {
    const char* what;
    Vec3 forward;
    bool formed;
    float degrees;
  } cases[] = {
      {"level", {0, 0, 1}, true, 0},
      {"nose up 30, heading east", {std::cos(30 * kDeg2Rad), std::sin(30 * kDeg2Rad), 0}, true, 30},
      {"nose down 45", {0, -1, 1}, true, 45},
      {"straight up", {0, 1, 0}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No case expects -1, so an angle that was never written fails the comparison.
    float degrees = -1;
    EXPECT_EQ(noseUpAngle(c.forward.normalized(), degrees), c.formed);
    if (c.formed) {
      EXPECT_NEAR(degrees, c.degrees, 0.05f);
    }
  }
}

}  // namespace
}  // namespace rl
