#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game.h"
#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/bike/bike_camera_target.h"
#include "game/camera/moto_camera.h"
#include "game/camera/moto_perfect_mouse_look.h"

namespace rl {
namespace {

constexpr float kFrame = 1.f / 60;

void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A follow camera (with the pointer look before it, as the play scene has it)
// and a target it is handed the way the local bike hands itself over.
struct FollowScene : ::testing::Test {
  Game game{GameConfig{.logToFile = false, .name = "follow-camera"}};
  GameObject& target = game.create("target");
  GameObject& cameraObject = game.create("camera");
  MotoPerfectMouseLook& look = cameraObject.addComponent<MotoPerfectMouseLook>();
  MotoCamera& follow = cameraObject.addComponent<MotoCamera>();

  FollowScene() {
    physicsOf(game);
    cameraObject.addComponent<Camera>();
    look.autoRotate = true;
    follow.distance = 8;
    follow.height = 3;
    follow.lookAtHeight = 1;
    game.context().get<BikeCameraTarget>().target = target.transform();
  }
  void run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) game.frame(kFrame);
  }
  Vec3 camera() const { return cameraObject.transform().position(); }
};

TEST_F(FollowScene, SettlesBehindAndAboveAMovingTarget) {
  struct Case {
    const char* what;
    float heading;  // of the target, degrees
    Vec3 velocity;  // of the target, m/s
  } cases[] = {
      {"north at 10 m/s", 0, {0, 0, 10}},
      {"east at 20 m/s", 90, {20, 0, 0}},
      {"south-west, climbing", 225, {-7, 0.5f, -7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    target.transform().setRotation(Quat::fromEuler(0, c.heading, 0));
    for (float t = 0; t < 6; t += kFrame) {
      target.transform().setPosition(target.transform().position() + c.velocity * kFrame);
      game.frame(kFrame);
    }
    Vec3 behind = target.transform().position() - target.transform().forward() * follow.distance;
    // Height closes a fixed fraction per frame, so a climbing target keeps a small lag.
    expectNear(camera(), behind + Vec3{0, follow.height, 0}, 0.6f);
    EXPECT_NEAR(follow.usedDistance, follow.distance, 0.01f);
    EXPECT_NEAR(deltaAngle(cameraObject.transform().eulerAngles().y, c.heading), 0, 1);
  }
}

TEST_F(FollowScene, HeadingIsSmoothedNotSnapped) {
  run(3);
  target.transform().setRotation(Quat::fromEuler(0, 90, 0));
  game.frame(kFrame);
  float afterOneFrame = cameraObject.transform().eulerAngles().y;
  EXPECT_GT(afterOneFrame, 0.5f);
  EXPECT_LT(afterOneFrame, 20);
  run(0.3f);  // one smooth time: well on the way, not there yet
  float afterSmoothTime = cameraObject.transform().eulerAngles().y;
  EXPECT_GT(afterSmoothTime, 30);
  EXPECT_LT(afterSmoothTime, 89);
  run(3);
  EXPECT_NEAR(cameraObject.transform().eulerAngles().y, 90, 0.5f);
}

TEST_F(FollowScene, LooksAtTheTargetFirstThenAtLookAtHeightAboveIt) {
  cameraObject.transform().setPosition({0, 5, -10});
  game.frame(kFrame);
  Vec3 toTarget = (target.transform().position() - camera()).normalized();
  expectNear(cameraObject.transform().forward(), toTarget, 1e-4f);

  game.frame(kFrame);
  Vec3 toLookAt = (target.transform().position() + Vec3{0, 1, 0} - camera()).normalized();
  expectNear(cameraObject.transform().forward(), toLookAt, 1e-4f);
}

TEST_F(FollowScene, KeepsItsHeadingWhileThePointerLookTurnsTheView) {
  look.autoRotate = false;  // the look then turns the view from its first frame on
  run(1);
  float before = cameraObject.transform().eulerAngles().y;
  target.transform().setRotation(Quat::fromEuler(0, 120, 0));
  run(2);
  EXPECT_TRUE(look.movement);
  EXPECT_NEAR(deltaAngle(cameraObject.transform().eulerAngles().y, before), 0, 0.5f);
}

TEST_F(FollowScene, AnotherTargetWrittenByTheCrashIsNotTakenBackByTheHandedBike) {
  run(0.5f);
  GameObject& ragdoll = game.create("ragdoll");
  ragdoll.transform().setPosition({30, 0, 0});
  follow.target = ragdoll.transform();
  run(3);
  EXPECT_EQ(follow.target.get(), &ragdoll.transform());
  EXPECT_NEAR(distance(camera(), ragdoll.transform().position() + Vec3{0, 3, -8}), 0, 0.3f);

  GameObject& newBike = game.create("new bike");
  game.context().get<BikeCameraTarget>().target = newBike.transform();
  game.frame(kFrame);
  EXPECT_EQ(follow.target.get(), &newBike.transform());
}

TEST_F(FollowScene, WaitsForItsFirstTargetThenTakesItsSettledPlaceAtOnce) {
  game.context().get<BikeCameraTarget>().target.reset();
  const Camera& lens = *cameraObject.getComponent<Camera>();
  run(1);
  EXPECT_TRUE(lens.waiting()) << "nothing to follow yet: its frames are not worth presenting";
  target.transform().setPositionAndRotation({40, 2, 10}, Quat::fromEuler(0, 90, 0));
  game.context().get<BikeCameraTarget>().target = target.transform();
  game.frame(kFrame);
  EXPECT_FALSE(lens.waiting());
  expectNear(camera(), Vec3{40 - follow.distance, 2 + follow.height, 10}, 1e-3f);
  EXPECT_NEAR(deltaAngle(cameraObject.transform().eulerAngles().y, 90), 0, 0.5f) << "looking along the target's heading";

  // A new target while it has one is followed smoothly, as before: the heading
  // turns from the old target's (90) towards the new one's (0) over several frames.
  GameObject& other = game.create("other");
  other.transform().setPosition({-40, 0, 0});
  game.context().get<BikeCameraTarget>().target = other.transform();
  game.frame(kFrame);
  EXPECT_LT(std::fabs(deltaAngle(cameraObject.transform().eulerAngles().y, 90)), 20.f);
}

TEST_F(FollowScene, WaitsNoLongerThanItsLongestWait) {
  game.context().get<BikeCameraTarget>().target.reset();
  const Camera& lens = *cameraObject.getComponent<Camera>();
  run(MotoCamera::kLongestWait - 0.1f);
  EXPECT_TRUE(lens.waiting());
  run(0.2f);
  EXPECT_FALSE(lens.waiting()) << "a view that never gets its target is shown after all";
}

TEST_F(FollowScene, DoesNothingWithoutATarget) {
  game.context().get<BikeCameraTarget>().target.reset();
  cameraObject.transform().setPosition({1, 2, 3});
  run(1);
  expectNear(camera(), {1, 2, 3}, 0);
}

// A wall across the line from the target to the camera: the camera stands
// 2 m in front of it, towards the target.
TEST_F(FollowScene, AWallBetweenTargetAndCameraPullsTheCameraTwoMetresInFrontOfIt) {
  follow.height = 0;
  follow.lookAtHeight = 0;
  struct Case {
    const char* what;
    float wallZ;  // centre of a 0.2 m thick wall across the -Z side
    float expectedZ;
  } cases[] = {
      {"wall at 5 m", -5.1f, -3},
      {"wall at 3 m", -3.1f, -1},
      {"wall beyond the camera is ignored", -12, -8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& wall = game.create("wall");
    wall.transform().setPosition({0, 0, c.wallZ});
    wall.addComponent<BoxCollider>().setSize({20, 20, 0.2f});
    run(2);
    expectNear(camera(), {0, 0, c.expectedZ}, 0.05f);
    game.destroy(wall);
    game.frame(kFrame);
  }
}

// Walls close behind the target: the camera never comes nearer the look-at
// point than the minimum distance (it would sit in the rider's back), never
// ends on the far side of the wall, and always sees the look-at point.
TEST_F(FollowScene, AWallCloseBehindNeverPutsTheCameraInTheRiderOrBehindTheWall) {
  follow.height = 0;
  follow.lookAtHeight = 0;
  cameraObject.getComponent<Camera>()->setNearClipPlane(0.3f);
  for (float wallZ : {-2.6f, -2.1f, -1.6f, -1.2f, -0.7f}) {
    SCOPED_TRACE("wall face " + std::to_string(-wallZ) + " m behind");
    GameObject& wall = game.create("wall");
    wall.transform().setPosition({0, 0, wallZ - 0.1f});
    wall.addComponent<BoxCollider>().setSize({20, 20, 0.2f});
    run(1);
    const Vec3 lookAt = target.transform().position();
    EXPECT_GE(distance(camera(), lookAt), MotoCamera::kMinimumDistance - 1e-3f);
    EXPECT_GT(camera().z, wallZ) << "on the target's side of the wall";
    Vec3 toLookAt = lookAt - camera();
    EXPECT_FALSE(physicsOf(game).raycast(camera(), toLookAt, toLookAt.length())) << "the target is in view";
    EXPECT_GT(dot(cameraObject.transform().forward(), toLookAt.normalized()), std::cos(20 * kDeg2Rad))
        << "and looked at";
    game.destroy(wall);
    game.frame(kFrame);
  }
}

// Bikes, riders and ragdolls move on rigid bodies: a body crossing the line of
// sight, even on the default layer, does not pull the camera in; a building
// corner does.
TEST_F(FollowScene, OnlyTheStaticWorldPullsTheCameraIn) {
  follow.height = 0;
  follow.lookAtHeight = 0;
  GameObject& ragdollLimb = game.create("ragdoll limb");
  ragdollLimb.transform().setPosition({0, 0, -3});
  ragdollLimb.addComponent<BoxCollider>().setSize({1, 1, 1});
  ragdollLimb.addComponent<RigidBody>().setKinematic(true);
  run(2);
  expectNear(camera(), {0, 0, -8}, 0.05f);

  GameObject& corner = game.create("building corner");
  corner.transform().setPosition({4.9f, 0, -7.5f});
  corner.addComponent<BoxCollider>().setSize({10, 10, 7});  // its corner at (-0.1, -4)
  run(2);
  expectNear(camera(), {0, 0, -2}, 0.05f);
}

// A camera standing just past the old ray's reach (0.99 of the distance) with
// a wall right there, within its near clip plane, still pulls in.
TEST_F(FollowScene, AWallJustBehindTheCameraPullsItIn) {
  follow.height = 0;
  follow.lookAtHeight = 0;
  GameObject& wall = game.create("wall");
  wall.transform().setPosition({0, 0, -8.05f});
  wall.addComponent<BoxCollider>().setSize({20, 20, 0.02f});
  run(2);
  expectNear(camera(), {0, 0, -6.04f}, 0.05f);
}

}  // namespace
}  // namespace rl

namespace rl {
namespace {

// The pointer look alone on a camera resting level, facing +Z, the pointer
// dragged with its button held (plain motion turns nothing).
struct PointerLook : ::testing::Test {
  Game game{GameConfig{.logToFile = false, .name = "pointer-look"}};
  GameObject& cameraObject = game.create("camera");
  MotoPerfectMouseLook& look = cameraObject.addComponent<MotoPerfectMouseLook>();

  PointerLook() { game.input().setMouseButton(0, true); }

  void moveFor(int frames, Vec2 pixelsPerFrame) {
    for (int i = 0; i < frames; ++i) {
      game.input().addPointerDelta(pixelsPerFrame);
      game.frame(kFrame);
    }
  }
  Vec3 euler() const { return cameraObject.transform().localEulerAngles(); }
};

TEST_F(PointerLook, SidewaysMotionTurnsTheHeadingAndStillnessEndsTheTurn) {
  look.autoRotate = true;
  game.frame(kFrame);
  EXPECT_FALSE(look.movement);
  moveFor(5, {10, 0});
  EXPECT_TRUE(look.movement);
  float turned = wrapAngle180(euler().y);
  EXPECT_GT(turned, 5);  // to the right
  EXPECT_NEAR(wrapAngle180(euler().x), 0, 0.01f);

  moveFor(240, {0, 0});  // the smoothed motion dies away, then the turn ends
  EXPECT_FALSE(look.movement);
  EXPECT_EQ(look.mouseAbsolute(), (Vec2{0, 0}));
  EXPECT_NEAR(look.targetDirection.y, wrapAngle360(euler().y), 0.01f);
}

TEST_F(PointerLook, PitchStopsAtHalfTheClampRange) {
  look.clampInDegrees = {360, 60};
  game.frame(kFrame);
  moveFor(60, {0, 40});  // pointer up the screen: the camera looks up
  EXPECT_NEAR(wrapAngle180(euler().x), -30, 0.01f);
  moveFor(120, {0, -40});
  EXPECT_NEAR(wrapAngle180(euler().x), 30, 0.01f);
}

TEST_F(PointerLook, APointerMovedWithNoButtonHeldLeavesTheViewAlone) {
  look.autoRotate = true;
  game.input().setMouseButton(0, false);
  game.frame(kFrame);
  moveFor(30, {25, -10});  // reaching across the screen for a button
  EXPECT_FALSE(look.movement);
  EXPECT_NEAR(wrapAngle180(euler().y), 0, 1e-4f);
  EXPECT_NEAR(wrapAngle180(euler().x), 0, 1e-4f);
}

TEST_F(PointerLook, WithoutAutoRotateTheLookTurnsTheViewFromItsFirstFrame) {
  game.frame(kFrame);
  game.frame(kFrame);
  EXPECT_TRUE(look.movement);
}

}  // namespace
}  // namespace rl
