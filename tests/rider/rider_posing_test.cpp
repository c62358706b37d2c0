// The rider's posing on one machine (the owner copy): constraint weights by
// speed, the lean targets the bike controller moves, the pose they give, the
// left foot between peg and ground, getting back on, and open hands.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "engine/math/scalar.h"
#include "engine/physics/capsule_collider.h"
#include "game/rider/hand_controller.h"
#include "tests/rider/rider_world.h"

namespace rl::test {
namespace {

// bike0's authored ranges: chest (0.3, 0.9), hip (0.2, 1), head (0.1, 0.8).
struct WeightCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  float speed;  // m/s along the bike, negative when rolling back
  float chest, hip, head;
};

class ConstraintWeights : public testing::TestWithParam<WeightCase> {};

// Three frames are enough only because the weights follow the speed directly: a slow ramp would
// miss the 1e-3 tolerance.
TEST_P(ConstraintWeights, FollowSpeedWithinTheirRanges) {
  const WeightCase c = GetParam();
  RiderWorld w;
  w.takeOverController();
  for (int i = 0; i < 3; ++i) {
    w.rollAt(c.speed);
    w.frame();
  }
  EXPECT_NEAR(w.bike.chestWeight(), c.chest, 1e-3f);
  EXPECT_NEAR(w.bike.hipWeight(), c.hip, 1e-3f);
  EXPECT_NEAR(w.bike.headWeight(), c.head, 1e-3f);
}

// The chest and hip numbers fit |speed| / 5 clamped to each range: 2 m/s gives 0.4 for both, -3
// gives 0.6, and 5 gives 1, which the chest's range cuts to 0.9. The head differs: it is at its
// upper end by 2 m/s and stays at its lower end when rolling back.
INSTANTIATE_TEST_SUITE_P(Speeds, ConstraintWeights,
                         testing::Values(WeightCase{"AtRest", 0, 0.3f, 0.2f, 0.1f},
                                         WeightCase{"Slow", 2, 0.4f, 0.4f, 0.8f},
                                         WeightCase{"AtFive", 5, 0.9f, 1, 0.8f},
                                         WeightCase{"Fast", 12, 0.9f, 1, 0.8f},
                                         WeightCase{"Reversing", -3, 0.6f, 0.6f, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A bike held still on the ground, steered by writing the controls.
class LeanTargets : public testing::Test {
 protected:
  void SetUp() override { w.holdBody(); }
  // Counts 60 frames to the second, so hold(1, 6) runs 360. The steer is written again before each
  // frame, and the lean angles carry over from one call to the next.
  void hold(float steer, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      w.bike.moto->customSteerAxis = steer;
      w.frame();
    }
  }
  // Takes away the ground under the front wheel instead of lifting the bike, which stays where it
  // is held.
  void wheelie(bool on) { w.frontGround->setActive(!on); }
  float forward() const { return w.bike.posing->leanFowardAngle.value(); }
  float sideways() const { return w.bike.posing->leanSidewaysAngle.value(); }

  RiderWorld w;
};

// The sideways target is 40 times the steer, so 0.5 gives 20. The lag closes at 2.5 per second, so
// six seconds leave about e^-15 of the starting gap, far below the tolerance.
TEST_F(LeanTargets, SettleAtFortyDegreesOfSteerAndFiveForward) {
  hold(1, 6);
  EXPECT_NEAR(sideways(), 40, 0.05f);
  EXPECT_NEAR(forward(), 5, 0.01f);
  EXPECT_FALSE(w.bike.posing->isOnWheelie.value());
  hold(-1, 6);
  EXPECT_NEAR(sideways(), -40, 0.05f);
  hold(0.5f, 6);
  EXPECT_NEAR(sideways(), 20, 0.05f);
}

// On a wheelie the side depends on the sign of the last steer that was not zero, not on its size:
// -1 gives +35, 0 leaves it there, and 0.2 gives the full -35. With the front wheel's ground back,
// both targets return to their riding values.
TEST_F(LeanTargets, OnAWheelieLeanToTheLastSteerSideAndFiftyForward) {
  wheelie(true);
  hold(-1, 6);
  ASSERT_TRUE(w.bike.posing->isOnWheelie.value());
  EXPECT_NEAR(sideways(), 35, 0.05f) << "steering left leans to +35";
  EXPECT_NEAR(forward(), 50, 0.01f);
  hold(0, 6);
  EXPECT_NEAR(sideways(), 35, 0.05f) << "the steer centred keeps the side";
  hold(0.2f, 6);
  EXPECT_NEAR(sideways(), -35, 0.05f) << "any right steer swaps it";
  wheelie(false);
  hold(0, 6);
  EXPECT_NEAR(sideways(), 0, 0.05f);
  EXPECT_NEAR(forward(), 5, 0.01f);
}

// Each frame closes a fixed share of the gap: from 10 degrees, a frame of 1/60 s gives 10 + 30 *
// 2.5 / 60 = 11.25. The forward angle does the same at twice the rate. The tolerance is tight
// enough to tell this linear step from an exponential one.
TEST_F(LeanTargets, AreFirstOrderLagsOfTheFrameLength) {
  w.bike.moto->customSteerAxis = 1;
  w.frame();
  const float s0 = sideways(), f0 = forward();
  w.frame();
  EXPECT_NEAR(sideways(), s0 + (40 - s0) * kFrame * 2.5f, 1e-4f);
  EXPECT_NEAR(forward(), f0 + kFrame * 5 * (5 - f0), 1e-4f);
}

TEST_F(LeanTargets, PoseTheRiderNodeAndSlideItAlongTheSeat) {
  const MotoProceduralIKHandler& p = *w.bike.posing;
  hold(1, 6);
  // The node takes a third of the sideways lean, so 40 degrees tilts it by about 13.3.
  expectRotation(w.bike.rider().localRotation(), Quat::fromEuler(forward() + p.rotationOffset.x, 0, sideways() / 3));
  EXPECT_NEAR(w.bike.rider().localPosition().z, -p.MaxMin.y, 1e-3f);
  wheelie(true);
  w.frame();
  // Entering the wheelie drops the pitch offset at once; the lean and slide follow smoothly.
  const float level = 0;
  // Checked after a single frame, so a pitch offset that faded out would fail here. The slide is
  // still on its way, so its check waits for the hold that follows.
  expectRotation(w.bike.rider().localRotation(),
                 Quat::fromEuler(MotoProceduralIKHandler::wheelieForward(forward(), level), 0,
                                 MotoProceduralIKHandler::wheelieSideways(sideways()) / 3));
  hold(1, 6);
  EXPECT_NEAR(w.bike.rider().localPosition().z, -p.MaxMin.x, 1e-3f);
}

// A held wheelie: the rider leans back with his arms to the bars, his head
// over the bike, however far the lean targets ask him forward and sideways.
TEST_F(LeanTargets, OnAWheelieTheRiderLeansBackWithHisHeadOverTheBike) {
  Transform& body = w.bike.moto->transform();
  body.setPositionAndRotation({0, 0.25f, 0}, Quat::fromEuler(-35, 0, 0));  // nose 35 degrees up
  wheelie(true);
  hold(-1, 4);
  ASSERT_TRUE(w.bike.posing->isOnWheelie.value());
  // Makes sure the targets really ask for a large lean, or the checks on the upright torso would
  // prove little.
  ASSERT_GT(sideways(), 30);
  ASSERT_GT(forward(), 45);

  const Vec3 up = w.bike.rider().up();
  // Leaning back tips the node's up vector towards -z: an up.z of -0.5 gives asin(0.5), which is
  // 30 degrees.
  const float behindVertical = std::asin(-up.z) * kRad2Deg;  // the bike heads along +Z
  EXPECT_NEAR(behindVertical, MotoProceduralIKHandler::kWheelieLeanBack, 1.5f);

  Transform* head = w.bike.anim->characterGeometry->getComponent<Skeleton>()->bone("mixamorig:Head");
  ASSERT_NE(head, nullptr);
  // Measured in the bike's own space, so the 35 degree tilt of the body does not count as an
  // offset of the head.
  const Vec3 headOnBike = body.inverseTransformPoint(head->position());
  EXPECT_LT(std::abs(headOnBike.x), 0.12f) << "the head stays over the bike, not beside it";
  const Vec3 hips = body.inverseTransformPoint(w.bike.rider().position());
  EXPECT_GT(headOnBike.y - hips.y, 0.45f) << "the torso stands up from the seat, not folded";
}

// The target sits at the end of a radius turned by the pitch offset and the full sideways lean,
// not the third that the rider node gets. The forward lean plays no part in its position.
TEST_F(LeanTargets, TipTheChestTargetOnItsSphere) {
  const MotoProceduralIKHandler& p = *w.bike.posing;
  const float radius = (p.chestOffset + Vec3{0, 0, 0.05f}).length();
  hold(-1, 6);
  const Vec3 expected = Quat::fromEuler(p.rotationOffset.x, 0, sideways()) * Vec3::up() * radius;
  const Vec3 got = p.chestIKTarget->localPosition();
  EXPECT_NEAR(distance(got, expected), 0, 1e-4f);

  // Full left lean input shifts the chest 0.25 sideways on the owner: only the radius changes.
  w.bike.moto->customLeanAxis.setValue(-1);
  w.frame();
  // A lean of -1 adds +0.25 on x before the length is taken. One frame is enough, as the shift is
  // not smoothed.
  const float leaned = (p.chestOffset + Vec3{0.25f, 0, 0.05f}).length();
  EXPECT_NEAR(p.chestIKTarget->localPosition().length(), leaned, 1e-4f);
}

TEST(LeftFoot, GoesDownBelowFiveMetresPerSecondAndUpAboveAtTenPerSecond) {
  RiderWorld w;
  w.takeOverController();
  // Sets the speed anew before each frame. Calls build on each other, so the order of the steps
  // below matters.
  auto rollFor = [&](float speed, int frames) {
    for (int i = 0; i < frames; ++i) {
      w.rollAt(speed);
      w.frame();
    }
  };
  rollFor(0, 60);
  EXPECT_NEAR(w.bike.groundFootWeight(), 1, 1e-3f);
  EXPECT_NEAR(w.bike.pegWeight(), 0, 1e-3f);
  rollFor(4.9f, 30);
  EXPECT_NEAR(w.bike.groundFootWeight(), 1, 1e-3f) << "5 m/s is the threshold";
  // The first frame above the threshold starts the change and the second is measured. With frames
  // of 1/60 s each step covers a sixth of the gap: a peg weight of 0.167 goes to 0.306 while the
  // ground weight falls from 0.833 to 0.694.
  rollFor(6, 1);
  const float peg = w.bike.pegWeight(), ground = w.bike.groundFootWeight();
  rollFor(6, 1);
  EXPECT_NEAR(w.bike.pegWeight(), peg + (1 - peg) * 10 * kFrame, 1e-4f);
  EXPECT_NEAR(w.bike.groundFootWeight(), ground - ground * 10 * kFrame, 1e-4f);
  rollFor(6, 60);
  EXPECT_NEAR(w.bike.pegWeight(), 1, 1e-3f);
  EXPECT_NEAR(w.bike.groundFootWeight(), 0, 1e-3f);

  w.bike.anim->disable = true;  // a trick pose freezes the feet
  // Without the freeze, thirty frames at rest would bring the peg weight down to about (5/6)^30,
  // or 0.004.
  rollFor(0, 30);
  EXPECT_NEAR(w.bike.pegWeight(), 1, 1e-3f);
}

// The bike stands still throughout, so speed alone would keep the foot down: losing the front
// wheel's ground is what lifts it.
TEST(LeftFoot, StaysUpOnASlowWheelieOfTheOwner) {
  RiderWorld w;
  w.holdBody();
  w.frame(60);
  ASSERT_NEAR(w.bike.groundFootWeight(), 1, 1e-3f);
  w.frontGround->setActive(false);
  w.frame(60);
  EXPECT_NEAR(w.bike.pegWeight(), 1, 1e-3f);
}

/// The owner's machine: the rider down, then back on.
class GettingBackOn : public testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so each test can rely on starting
  // with the rider, helmet and capsule all off.
  void SetUp() override {
    w.holdBody();
    w.bike.status->dislodged.setValue(true);
    w.frame(3);
    ASSERT_FALSE(w.bike.riderShown());
    ASSERT_FALSE(w.bike.helmetShown());
    ASSERT_FALSE(capsule().enabled());
  }
  CapsuleCollider& capsule() { return *w.bike.anim->gameObject().getComponent<CapsuleCollider>(); }
  RiderWorld w;
};

TEST_F(GettingBackOn, TheOwnerStaysDownUntilR) {
  w.frame(30);
  EXPECT_FALSE(w.bike.riderShown()) << "the owner's copy never shows the rider by itself";
  w.pressKey(Key::R);
  EXPECT_FALSE(w.bike.status->dislodged.value());
  EXPECT_TRUE(w.bike.riderShown());
  EXPECT_TRUE(w.bike.helmetShown());
  EXPECT_TRUE(capsule().enabled());
}

// The checks come straight after the call, with no frame between, so Respawn itself must restore
// everything. The three frames afterwards show that nothing hides the rider again.
TEST_F(GettingBackOn, RespawnPutsTheRiderBack) {
  w.bike.anim->Respawn();
  EXPECT_FALSE(w.bike.status->dislodged.value());
  EXPECT_TRUE(w.bike.riderShown());
  EXPECT_TRUE(w.bike.helmetShown());
  EXPECT_TRUE(capsule().enabled());
  w.frame(3);
  EXPECT_TRUE(w.bike.riderShown());
}

TEST(GettingBackOnWhileRiding, RDoesNothing) {
  RiderWorld w;
  w.holdBody();
  w.pressKey(Key::R);
  EXPECT_FALSE(w.bike.status->dislodged.value());
  EXPECT_TRUE(w.bike.riderShown());
}

TEST(StandingModel, ShownOnlyWhenTheRiderIsAuthoredOffTheBike) {
  RiderWorld on;
  EXPECT_TRUE(on.bike.riderShown());
  EXPECT_FALSE(on.bike.anim->externalCharacter->activeSelf());

  Game game(GameConfig{.logToFile = false, .name = "standing"});
  game.log().setEcho(false);
  // There is no ground in this world, so without gravity the bike stays put.
  physicsOf(game).setGravity({});
  registerRiderBikes(game);
  // The crash fitting is registered first, so this one runs after it.
  game.context().get<BikeFittings>().fittings.push_back(
      [](Game&, GameObject& bike, const nlohmann::json&) { bike.getComponent<MotoStatus>()->onBike = false; });
  // The extra fitting has to be in the list before the bike is made, so that onBike is already
  // false when the first frame runs.
  RiderView off = RiderView::of(game.templates().instantiate("bike0", {}, Quat::identity()));
  game.frame(kFrame);
  EXPECT_FALSE(off.riderShown());
  EXPECT_TRUE(off.anim->externalCharacter->activeSelf());
}

/// A hand of two curled fingers, animated every frame.
struct HandRig {
  // Members are initialised in the order they are declared: the game comes first because the
  // objects are created in it, and each bone before its child.
  Game game{GameConfig{.logToFile = false, .name = "hand"}};
  GameObject& hand = game.create("mixamorig:LeftHand");
  Transform& index1 = game.create("index1", &hand.transform()).transform();
  Transform& index2 = game.create("index2", &index1).transform();
  Transform& thumb1 = game.create("thumb1", &hand.transform()).transform();
  HandController& controller = hand.addComponent<HandController>();
  Quat curl = Quat::fromEuler(0, 0, 60);

  HandRig() {
    game.log().setEcho(false);
    auto& skeleton = hand.addComponent<Skeleton>();
    skeleton.rebind();
    Pose fist;
    for (const char* b : {"index1", "index2", "thumb1"}) fist.setRotation(b, curl);
    hand.addComponent<Animator>().play(fist);
  }
};

// The first frame fills the finger list, parents before children. The animator writes the curl
// every frame, so the controller must straighten the joints after that write. Once the hand
// closes, the next frame's animation brings the curl back with nothing to restore.
TEST(HandController, StraightensEveryFingerJointOnlyWhileOpen) {
  HandRig h;
  h.game.frame(kFrame);
  const std::vector<Transform*> expected{&h.index1, &h.index2, &h.thumb1};
  ASSERT_EQ(h.controller.fingers.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(h.controller.fingers[i].get(), expected[i]) << i;
  expectRotation(h.index2.localRotation(), h.curl);

  h.controller.isHandOpen = true;
  h.game.frame(kFrame);
  for (Transform* t : expected) expectRotation(t->localRotation(), Quat::identity());

  h.controller.isHandOpen = false;
  h.game.frame(kFrame);
  for (Transform* t : expected) expectRotation(t->localRotation(), h.curl);
}

}  // namespace
}  // namespace rl::test
