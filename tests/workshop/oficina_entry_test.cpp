// The workshop of one rider: the enter button's distance, what entering and
// leaving do to the screens, the bike, the camera and crash detection.
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.h"
#include "game/camera/trocar_camera.h"
#include "game/camera/workshop_orbit_rig.h"
#include "game/menus/minimap_points.h"
#include "tests/workshop/workshop_session.h"

namespace rl::test {
namespace {

// Drives one rider and one bike through the workshop in a single in-memory session. SetUp spawns
// the bike and checks that the controller found as Owner is this rider's, so the tests act on the
// controller the game itself uses. The tests then place the spot, enter or go back, and read the
// screens, body, camera and rider status. The screens and status are checked right after the call,
// while the enter button, isOnOficina and the main camera are read only after a frame has run.
class OficinaEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &s.host();
    rider = addWorkshopRider(*host);
    rider.bike = host->spawn(bikeTemplateId(0), kServerClientId, {0, 0.05f, 0});
    s.settle(30);  // the bike settles on its wheels
    ASSERT_EQ(OficinaController::Owner(rider.game()), &rider.controller());
  }
  Vec3 bikeAt() { return rider.ownBike().transform().position(); }
  RigidBody& body() { return *rider.ownBike().getComponent<RigidBody>(); }
  // Rounds up to whole frames, so the run may last a little longer than asked but not shorter by a
  // frame; zero seconds runs none.
  void runSeconds(float seconds) {
    for (float t = 0; t < seconds; t += Session::kFrame) s.frame();
  }
  Camera* seenThrough() { return Camera::main(rider.game()); }

  Session s{Medium::InMemory};
  Peer* host = nullptr;
  WorkshopRider rider;
};

TEST_F(OficinaEntry, TheEnterButtonShowsBelowThreeMetresWhileTheRiderIsOnTheBikeAndOutside) {
  struct Case {
    const char* what;
    float metres;
    bool dislodged, inside, shown;
  };
  // The last two rows lie at 1 m, well in range, so only their flag can hide the button.
  const Case cases[] = {
      {"just inside", 2.9f, false, false, true},
      {"at the limit", 3.f, false, false, false},
      {"on the spot", 0.f, false, false, true},
      {"beyond", 3.2f, false, false, false},
      {"rider off the bike", 1.f, true, false, false},
      {"already inside", 1.f, false, true, false},
  };
  // The bike stands still out of the simulation, at a point where the
  // distances are exact in floats.
  body().setEnabled(false);
  rider.ownBike().transform().setPosition({0, 0.5f, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rider.status().dislodged.setValue(c.dislodged);
    rider.controller().isOnShop.setValue(c.inside);
    // Bike and spot share x and height, so the distance is exactly the z value: 2.9 shows the
    // button and 3 already hides it.
    placeSpot(rider, {0, 0.5f, c.metres});
    s.frame();
    EXPECT_EQ(rider.enterButton().activeSelf(), c.shown);
    // Undo the row's flags and switch the status component back on, so that no row inherits the
    // state of the one before.
    rider.controller().isOnShop.setValue(false);
    rider.status().dislodged.setValue(false);
    rider.status().setEnabled(true);
  }
}

TEST_F(OficinaEntry, TheSpotIsMarkedOnTheMinimapWithItsName) {
  const Vec3 spot = rider.system->oficinaPlace->transform().position();
  // Counted because the loop would pass without checking anything if no point carried the label;
  // the count also catches a spot marked twice.
  int marks = 0;
  for (const auto& [id, point] : minimapPoints(rider.game()).points()) {
    if (point.label != kWorkshopSpotName) continue;
    ++marks;
    EXPECT_TRUE(point.highlighted) << "drawn large, named, and pinned to the map's edge when out of view";
    EXPECT_FLOAT_EQ(point.position.x, spot.x);
    // The map is flat, and its y takes the world's z.
    EXPECT_FLOAT_EQ(point.position.y, spot.z);
  }
  EXPECT_EQ(marks, 1);
}

TEST_F(OficinaEntry, EnteringParksTheBikeOnTheSpotSwapsTheScreensAndPausesCrashDetection) {
  // The offset is 2.5 m long (1.5 squared plus 2 squared is 6.25), so the spot is in range yet
  // clearly away from the bike, and a bike that was not moved would fail the position checks.
  const Vec3 spot = bikeAt() + Vec3{1.5f, 0, 2};
  placeSpot(rider, spot, 90);
  s.frame();
  ASSERT_TRUE(rider.enterButton().activeSelf());
  rider.enter();
  EXPECT_TRUE(rider.controller().isOnShop.value());
  EXPECT_FALSE(rider.controls->activeSelf());
  EXPECT_TRUE(rider.system->oficinaCanvas->activeSelf());
  EXPECT_FALSE(rider.status().enabled());
  EXPECT_FLOAT_EQ(rider.status().safeTime, OficinaController::kCrashGraceTime);
  s.frame();
  EXPECT_FALSE(rider.enterButton().activeSelf());
  EXPECT_TRUE(OficinaController::isOnOficina(rider.game()));

  // Pushed about, it stays where the spot is, facing the spot's way.
  for (int i = 0; i < 30; ++i) {
    // The push is repeated before every frame, so a bike placed on the spot just once would drift
    // off; it has to be held there.
    body().setVelocity({6, 0, -4});
    body().setAngularVelocity({0, 3, 0});
    s.frame();
  }
  EXPECT_NEAR(bikeAt().x, spot.x, 0.15f);
  EXPECT_NEAR(bikeAt().z, spot.z, 0.15f);
  EXPECT_NEAR(rider.ownBike().transform().eulerAngles().y, 90, 1);

  // Seen through the bike's orbit rig, which the drags turn.
  OrbitRig* rig = OficinaController::orbitRigCam(rider.game());
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->gameObject().name(), OficinaController::kOrbitRigName);
  // The rig returned, the one in the context and the object carrying the main camera must be the
  // same, or a drag would turn a rig that is not the one seen through.
  EXPECT_EQ(rider.game().context().get<WorkshopOrbitRig>().orbitRigCam.get(), rig);
  ASSERT_NE(seenThrough(), nullptr);
  EXPECT_EQ(&seenThrough()->gameObject(), &rig->gameObject());
  EXPECT_LT(distance(rig->transform().position(), bikeAt()), 5);
}

TEST_F(OficinaEntry, LeavingGivesTheControlsBackAndFiveSecondsWithoutCrashDetection) {
  placeSpot(rider, bikeAt() + Vec3{0, 0, 1});
  s.frame();
  rider.enter();
  runSeconds(1);
  rider.back();  // the category list: out of the workshop
  EXPECT_FALSE(rider.controller().isOnShop.value());
  EXPECT_TRUE(rider.controls->activeSelf());
  EXPECT_FALSE(rider.system->oficinaCanvas->activeSelf());
  EXPECT_TRUE(rider.status().enabled());
  s.frame();
  EXPECT_FALSE(OficinaController::isOnOficina(rider.game()));
  ASSERT_NE(seenThrough(), nullptr);
  EXPECT_TRUE(seenThrough()->gameObject().compareTag(Camera::kMainCameraTag));

  // The first hit comes a little over 3 s after leaving, inside the five seconds; the second comes
  // after another 2.5 s, at over 5.5 s, when the grace has run out.
  runSeconds(3);
  body().setVelocity({0, 0, 30});  // a hit that would throw the rider
  s.frame();
  // Stopping dead is a second sudden change within the grace, and it lets the later hit start
  // without the first one's speed.
  body().setVelocity({});
  s.frame();
  EXPECT_FALSE(rider.status().dislodged.value()) << "within the grace time";

  runSeconds(2.5f);
  body().setVelocity({0, 0, 30});
  s.frame();
  EXPECT_TRUE(rider.status().dislodged.value()) << "crash detection runs again after the grace";
}

TEST_F(OficinaEntry, EnteringWithTheBikesOwnCameraChosenSwitchesToTheFollowCamera) {
  Transform* canvas = rider.ownBike().transform().find(kCameraCanvasName);
  ASSERT_NE(canvas, nullptr);
  TrocarCamera& switcher = *canvas->gameObject().getComponent<TrocarCamera>();
  placeSpot(rider, bikeAt());
  // Both starting choices are needed: if entering merely toggled the camera, the first pass would
  // succeed, but the second would turn the follow camera off.
  for (bool firstChosen : {false, true}) {
    SCOPED_TRACE(firstChosen ? "follow camera chosen" : "bike camera chosen");
    if (switcher.isCamera1Active != firstChosen) switcher.SwitchCamera();
    ASSERT_EQ(switcher.isCamera1Active, firstChosen);
    rider.enter();
    EXPECT_TRUE(switcher.isCamera1Active);
    s.frame();
    rider.back();
    s.frame();
  }
}

}  // namespace
}  // namespace rl::test
