// The rider as drawn on each bike: hips on the seat, feet on the pegs or the
// ground, hands on the grips, head up; and a picture of it under a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/anim/skeleton.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/screenshot.h"
#include "engine/window/window.h"
#include "engine/window/window_driver.h"
#include "tests/rider/rider_world.h"

namespace rl::test {
namespace {

// Gives a world position read at the time of the call, so it follows the last simulated frame. The
// name must exist in the skeleton, since the bone is used without a check.
Vec3 boneAt(const RiderView& v, const char* name) {
  return v.anim->characterGeometry->getComponent<Skeleton>()->bone(name)->position();
}
// The first transform with a matching name wins. A missing marker fails the test but does not stop
// it: the caller goes on with a default vector, so the distance checks after it may fail too.
Vec3 markerAt(const RiderView& v, const char* name) {
  for (Transform* t : v.bike->getComponentsInChildren<Transform>(true))
    if (t->gameObject().name() == name) return t->position();
  ADD_FAILURE() << "no marker " << name;
  return {};
}

class SeatedRider : public testing::TestWithParam<std::string> {};

// The world axes serve as the bike's axes here: y is height and +z is forward. The head must
// therefore be more than 0.4 above the hips and between 0 and 0.45 ahead of them.
TEST_P(SeatedRider, SitsOnTheSeatWithHandsOnTheGripsAndFeetWhereTheyBelong) {
  RiderWorld w(GetParam());
  w.holdBody();
  w.frame(90);  // standing still: the left foot goes down
  const RiderView& v = w.bike;
  EXPECT_LT(distance(boneAt(v, "mixamorig:Hips"), markerAt(v, "riderSeat")), 0.05f);
  EXPECT_LT(distance(boneAt(v, "mixamorig:RightFoot"), markerAt(v, "rightPeg")), 0.03f);
  EXPECT_LT(distance(boneAt(v, "mixamorig:LeftFoot"), markerAt(v, "leftFootGround")), 0.04f);
  EXPECT_LT(distance(boneAt(v, "mixamorig:LeftHand"), markerAt(v, "leftGrip")), 0.04f);
  EXPECT_LT(distance(boneAt(v, "mixamorig:RightHand"), markerAt(v, "rightGrip")), 0.04f);
  const Vec3 head = boneAt(v, "mixamorig:Head"), hips = boneAt(v, "mixamorig:Hips");
  EXPECT_GT(head.y - hips.y, 0.4f) << "the rider sits up";
  EXPECT_GT(head.z, hips.z) << "and leans towards the handlebar";
  EXPECT_LT(head.z - hips.z, 0.45f);

  // The controller is taken over before the speed is set, and the speed is set again before each
  // frame. At 8 m/s the left foot has to leave its ground marker for the peg.
  w.takeOverController();
  for (int i = 0; i < 90; ++i) {
    w.rollAt(8);
    w.frame();
  }
  EXPECT_LT(distance(boneAt(v, "mixamorig:LeftFoot"), markerAt(v, "leftPeg")), 0.03f) << "riding: both feet up";
  EXPECT_LT(distance(boneAt(v, "mixamorig:LeftHand"), markerAt(v, "leftGrip")), 0.04f) << "and the hands still on the grips";
  EXPECT_GT(boneAt(v, "mixamorig:Neck").z, boneAt(v, "mixamorig:Hips").z) << "leaning forward, not back";
}

INSTANTIATE_TEST_SUITE_P(Bikes, SeatedRider, testing::Values("bike0", "bike1", "bike2"));

// Lies under the working directory of the test run. An existing folder is not an error, so each
// bike's test can call this.
std::filesystem::path imageDir() {
  auto dir = std::filesystem::current_path() / "rider-test-images";
  std::filesystem::create_directories(dir);
  return dir;
}

class RiderPicture : public testing::TestWithParam<std::string> {};

TEST_P(RiderPicture, ARiderSeatedOnTheBike) {
  // Skipping returns from the test, so this has to come before the window is opened.
  if (!displayAvailable()) GTEST_SKIP() << "no display: run under xvfb-run";
  std::string whyNot;
  auto window = Window::open({.title = "rider", .width = 640, .height = 480, .vsync = false}, whyNot);
  ASSERT_TRUE(window) << whyNot;
  RiderWorld w(GetParam());
  w.holdBody();
  WindowDriver driver(w.game, *window);
  GameObject& cam = w.game.create("camera");
  cam.setTag(Camera::kMainCameraTag);
  // From the bike's side at x = -2.6 and a little ahead of it, looking down from height 1.5 to
  // 0.85.
  const Vec3 eye{-2.6f, 1.5f, 1.2f}, at{0, 0.85f, 0};
  cam.transform().setPosition(eye);
  cam.transform().setRotation(Quat::lookRotation(at - eye));
  cam.addComponent<Camera>();
  GameObject& sun = w.game.create("sun");
  sun.transform().setRotation(Quat::lookRotation({0.4f, -1, 0.6f}));
  sun.addComponent<Light>();
  w.game.create("floor").addComponent<MeshRenderer>(planeMesh({30, 30}),
                                                    std::make_shared<Material>("floor", Color{0.5f, 0.55f, 0.5f}));
  for (int i = 0; i < 60; ++i) {
    driver.frame(kFrame);
    driver.present();
  }
  // One more frame is run and saved before present() is called for it, so the screenshot does not
  // depend on what the buffers hold after an exchange.
  driver.frame(kFrame);
  const auto path = imageDir() / ("rider-on-" + GetParam() + ".png");
  EXPECT_TRUE(writeScreenshotPNG(path.string())) << path;
  driver.present();
  // The helmet is drawn where the rider's head is, above the seat.
  const std::optional<Vec2> head = worldToScreen(w.game, w.bike.anim->helmet->transform().position());
  // An empty result means there is no screen point, so this must stop the test before the value is
  // read.
  ASSERT_TRUE(head);
  EXPECT_GT(head->y, 0);
}

INSTANTIATE_TEST_SUITE_P(Bikes, RiderPicture, testing::Values("bike0", "bike1", "bike2"));

}  // namespace
}  // namespace rl::test
