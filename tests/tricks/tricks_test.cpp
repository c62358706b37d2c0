// The tricks of a real bike (the rider's tricks file on bike0): how their
// pose follows the nose-up angle in both progress modes, what the pose does
// to the rider, switching tricks, the crash that ends a trick, the foot kept
// on the ground, the handlebar turned by a trick, and a hostile choice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/two_bone_ik_constraint.h"
#include "engine/physics/box_collider.h"
#include "game/rider/hand_controller.h"
#include "game/rider/moto_anim_controller.h"
#include "game/rider/moto_procedural_ik_handler.h"
#include "engine/ui/image.h"
#include "game/rider/tricks/change_trick.h"
#include "game/rider/tricks/trick.h"
#include "game/rider/tricks/tricks_controller.h"
#include "tests/effects/content_bike.h"

namespace rl::test {
namespace {

// The tricks file's order.
constexpr int kLegBack = 0, kHandOff = 1, kFootDown = 2, kHandlebar = 3;

// Each test gets a fresh bike, so trick angles and poses changed in one test don't reach the next.
// The accessors look the components up on every call, and trick indices are the constants above,
// checked by at().
class Tricks : public ::testing::Test {
 protected:
  TricksController& controller() { return bike.component<TricksController>(); }
  Trick& trick(int i) { return *controller().tricks.at(static_cast<size_t>(i)); }
  // The write alone already runs the change handler on the owner; the frame after it lets the
  // chosen trick update once. An index of -1 shows no trick.
  void choose(int i) {
    controller().Active.setValue(i);
    bike.frame();
  }
  /// Chooses trick i and holds the nose at `angle` for `frames` steps.
  Trick& pose(int i, float angle, int frames = 30) {
    // The choice's own frame still runs at the previous angle; only the frames after pitch() see
    // the new one.
    choose(i);
    bike.pitch(angle);
    bike.frame(frames);
    return trick(i);
  }
  MotoProceduralIKHandler& posing() { return bike.component<MotoProceduralIKHandler>(); }
  MotoAnimController& animation() { return bike.component<MotoAnimController>(); }

  ContentBike bike;
};

TEST_F(Tricks, EveryBikeCarriesFourTricksHiddenUntilChosen) {
  ASSERT_EQ(controller().tricks.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(trick(i).gameObject().activeSelf()) << i;
  EXPECT_EQ(trick(kFootDown).mode, Mode::AfterValue);
  EXPECT_EQ(trick(kLegBack).mode, Mode::WheelieAngle);
  EXPECT_TRUE(trick(kFootDown).limbs.at(0).willTouchGround);
  EXPECT_TRUE(trick(kHandlebar).willDisableHandles);
  EXPECT_TRUE(trick(kHandOff).limbs.at(0).hand) << "the hand let go opens";
  choose(kHandOff);
  EXPECT_TRUE(trick(kHandOff).gameObject().activeSelf());
  EXPECT_FALSE(trick(kHandOff).onTrick) << "shown, but the rider stays in the normal pose until the nose rises";
}

struct AngleCase {
  float angle;
  float progress;
  // Printed when a check fails, to tell which rule the case stands for.
  const char* why;
};

class WheelieAngleMode : public Tricks, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(WheelieAngleMode, ThePoseIsOnInProportionBetweenStartAndEnd) {
  Trick& t = trick(kLegBack);
  // Fixed angles let the table use plain numbers: 45 gives (45 - 30) / (60 - 30) = 0.5, while 75
  // would give 1.5 and is held at 1.
  t.startAngle = 30;
  t.endAngle = 60;
  // A few frames are enough, because in this mode the progress comes from the angle and not from
  // the time spent there.
  pose(kLegBack, GetParam().angle, 3);
  EXPECT_NEAR(t.progress, GetParam().progress, 1e-3) << GetParam().why;
  EXPECT_EQ(t.onTrick, GetParam().progress > 0) << GetParam().why;
  const auto& ik = *t.limbs.at(0).tIk;
  // With the trick off the weight is 1, not 0: the limb is back on its normal target and must
  // follow it fully. At 45 degrees the weight is 0.5, like the progress.
  EXPECT_NEAR(ik.weight(), GetParam().progress > 0 ? GetParam().progress : 1.f, 1e-3) << "the limb fades with the pose";
}

INSTANTIATE_TEST_SUITE_P(StartAt30EndAt60, WheelieAngleMode,
                         ::testing::Values(AngleCase{45, 0.5f, "half way: half on"},
                                           AngleCase{60, 1, "at the end angle: full pose"},
                                           AngleCase{75, 1, "beyond it: still full"},
                                           AngleCase{29.9f, 0, "just under the start angle: off"},
                                           AngleCase{10, 0, "below it: off"}),
                         [](const ::testing::TestParamInfo<AngleCase>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // angle is written in tenths without a decimal point: 45 becomes
                           // At450Tenths.
                           return "At" + std::to_string(static_cast<int>(info.param.angle * 10)) + "Tenths";
                         });

TEST_F(Tricks, AfterValueModeRampsInOverAThirdOfASecondAndOutAsSoonAsTheNoseDrops) {
  Trick& t = trick(kFootDown);
  choose(kFootDown);
  bike.pitch(t.startAngle + 5);
  bike.frame();
  EXPECT_NEAR(t.progress, Trick::kRampRate * kStep, 1e-5) << "one step above the start angle starts the ramp";
  EXPECT_TRUE(t.onTrick);
  bike.pitch(t.startAngle - 1);
  bike.frame();
  EXPECT_EQ(t.progress, 0) << "and it ramps out at once below it";
  EXPECT_FALSE(t.onTrick);

  // Held above the start angle, whatever the angle does there: full pose after 1/3 s.
  const int rampSteps = static_cast<int>(std::ceil(1 / (Trick::kRampRate * kStep)));  // 17 steps of 0.02 s
  // The ramp starts from the 0 checked above. At 0.06 a step, step 16 reaches 0.96 and step 17
  // would reach 1.02, which is held at 1. The angle wanders from 1 to 5 degrees over the start to
  // show that it doesn't affect the ramp.
  for (int i = 1; i <= rampSteps; ++i) {
    bike.pitch(t.startAngle + 1 + static_cast<float>(i % 5));
    bike.frame();
    if (i < rampSteps) EXPECT_LT(t.progress, 1) << "step " << i;
  }
  EXPECT_FLOAT_EQ(t.progress, 1) << "full after " << rampSteps * kStep << " s";
}

TEST_F(Tricks, APoseHandsTheLimbToItsPosePointAndSuspendsTheRidersPosing) {
  Trick& t = trick(kHandOff);
  Limb& hand = t.limbs.at(0);
  Transform& grip = hand.limbToMove->transform();
  Transform* gripParent = grip.parent();
  // Kept in local space because the bike pitches during the test: the world position of the grip
  // changes even when it sits correctly on the bar. Parent and position must both be read before
  // the pose, which changes them.
  const Vec3 gripLocal = grip.localPosition();

  pose(kHandOff, 40, 1);
  ASSERT_TRUE(t.onTrick);
  EXPECT_EQ(grip.parent(), hand.parent.get()) << "the grip target hangs from the trick's parent";
  EXPECT_NEAR((grip.position() - hand.moveTo->transform().position()).length(), 0, 0.02);
  EXPECT_TRUE(hand.hand->isHandOpen);
  // The rider's own posing and animation must both stand down while the trick holds the limb, and
  // both must come back below when it ends.
  EXPECT_FALSE(posing().enabled());
  EXPECT_TRUE(animation().disable);

  bike.pitch(0);
  bike.frame();
  EXPECT_FALSE(t.onTrick);
  EXPECT_EQ(grip.parent(), gripParent) << "back on the handlebar";
  EXPECT_NEAR((grip.localPosition() - gripLocal).length(), 0, 1e-4);
  EXPECT_FALSE(hand.hand->isHandOpen);
  EXPECT_TRUE(posing().enabled());
  EXPECT_FALSE(animation().disable);
  EXPECT_EQ(hand.tIk->weight(), 1);
}

TEST_F(Tricks, ChoosingAnotherTrickWhilePosingUndoesTheFirstBeforeTheSecondStarts) {
  Trick& first = pose(kLegBack, 40);
  ASSERT_TRUE(first.onTrick);
  Limb& leg = first.limbs.at(0);
  // The trick's own record of where the limb sat before the pose, in the space of firstParent; the
  // limb is compared with it after the switch.
  const Vec3 pegLocal = leg.firstPosition;

  // No frame runs between this write and the checks up to the next bike.frame(), so they see only
  // what the handler itself did. The first trick has to give its limb back there, since a hidden
  // trick can't be relied on to do it later.
  controller().Active.setValue(kFootDown);  // the change handler runs at once on the owner
  EXPECT_FALSE(first.gameObject().activeSelf());
  EXPECT_FALSE(first.onTrick);
  EXPECT_EQ(first.progress, 0) << "a hidden trick is off";
  EXPECT_EQ(leg.limbToMove->transform().parent(), leg.firstParent.get());
  EXPECT_NEAR((leg.limbToMove->transform().localPosition() - pegLocal).length(), 0, 1e-4) << "the foot is back on its peg";
  EXPECT_TRUE(trick(kFootDown).gameObject().activeSelf());
  EXPECT_FALSE(trick(kFootDown).onTrick) << "primed, not posing yet";

  bike.frame();
  EXPECT_TRUE(trick(kFootDown).onTrick) << "the nose is still up: the second trick poses from the next frame";
  EXPECT_FALSE(posing().enabled());
}

TEST_F(Tricks, ACrashWhilePosingEndsTheTrickAndGivesTheRiderBackToHisPosing) {
  Trick& t = pose(kLegBack, 40);
  ASSERT_TRUE(t.onTrick);
  bike.status->dislodged.setValue(true);  // the owner's crash verdict
  bike.frame();                           // the crash sequence runs on the next frame
  // The test never writes -1 here; the crash sequence resets the choice itself.
  EXPECT_EQ(controller().Active.value(), -1);
  EXPECT_FALSE(t.gameObject().activeSelf());
  EXPECT_FALSE(t.onTrick);
  EXPECT_TRUE(posing().enabled());
  EXPECT_FALSE(animation().disable);
}

struct GroundCase {
  // Positive is above the pose point and negative below it, in metres.
  float groundAboveMoveTo;  ///< height of the ground's top over the pose point
  bool onGround;
  const char* why;
};

class GroundFoot : public Tricks, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundFoot, RestsJustAboveTheGroundWithinTheRaysReachOtherwiseAtItsPosePoint) {
  // This trick ramps in over 17 steps, so 20 frames bring the foot to its full pose before the
  // ground is added.
  Trick& t = pose(kFootDown, 40, 20);
  ASSERT_TRUE(t.onTrick);
  Limb& foot = t.limbs.at(0);
  // Read only after the pose has settled, because the pose point moves with the pitching bike.
  const Vec3 at = foot.moveTo->transform().position();
  GameObject& ground = bike.game.create("ground");
  // The box is 0.02 high, so its centre goes 0.01 below the wanted top: for 0.45 the centre is at
  // 0.44 and the top at 0.45 above the pose point.
  ground.transform().setPosition({at.x, at.y + GetParam().groundAboveMoveTo - 0.01f, at.z});
  ground.addComponent<BoxCollider>().setSize({4, 0.02f, 4});
  bike.frame(2);
  const Vec3 placed = foot.limbToMove->transform().position();
  // On a hit the foot goes to the top of the ground plus the lift; on a miss the ground has no
  // effect and the pose point's height stays.
  const float expectedY = GetParam().onGround ? at.y + GetParam().groundAboveMoveTo + Trick::kGroundLift : at.y;
  EXPECT_NEAR(placed.y, expectedY, 2e-3) << GetParam().why;
  EXPECT_NEAR(placed.x, at.x, 2e-3);
  EXPECT_NEAR(placed.z, at.z, 2e-3);
}

// The cases bracket both ends of the ray: 0.45 is hit and 0.6 is not, so it starts between those
// heights; -0.05 is hit and -0.1 is not, so it ends between those depths.
INSTANTIATE_TEST_SUITE_P(
    RayWindow, GroundFoot,
    ::testing::Values(GroundCase{0.45f, true, "ground high above the pose point, within the ray's start"},
                      GroundCase{0, true, "ground at the pose point"},
                      GroundCase{-0.05f, true, "ground just below, within the ray's end"},
                      GroundCase{-0.1f, false, "ground too far below: the foot stays at its pose point"},
                      GroundCase{0.6f, false, "ground above the ray's start: not seen"}),
    [](const ::testing::TestParamInfo<GroundCase>& info) {
      // Rounded rather than cut off, since a float such as 0.45 times 100 can land just under the
      // whole number. The sign becomes a word because a minus is not allowed in a test name: -0.05
      // gives Below5cm.
      const int cm = static_cast<int>(std::lround(info.param.groundAboveMoveTo * 100));
      return (cm < 0 ? "Below" + std::to_string(-cm) : "Above" + std::to_string(cm)) + "cm";
    });

TEST_F(Tricks, TheHandlebarTrickTurnsTheBarWithTheProgressAndHandsItBack) {
  Trick& t = trick(kHandlebar);
  // The middle of the two angles should give a progress of 0.5, which is checked separately at the
  // end of the pose.
  pose(kHandlebar, (t.startAngle + t.endAngle) / 2, 2);
  ASSERT_TRUE(t.onTrick);
  EXPECT_TRUE(bike.moto->disableHandles);
  // Uses the measured progress, so this compares only the turn of the bar and not how exact the
  // progress is.
  const Quat expected = Quat::angleAxis(t.progress * t.handleRotationWhenDisabled, bike.moto->RotationAxis);
  const Quat actual = bike.moto->motoGeometry.handles->transform().localRotation();
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 when
  // they match.
  EXPECT_NEAR(std::abs(dot(actual, expected)), 1, 1e-5);
  EXPECT_NEAR(t.progress, 0.5f, 0.01f);

  choose(-1);
  EXPECT_FALSE(bike.moto->disableHandles) << "the steering has the bar again";
}

TEST_F(Tricks, AChoiceOutsideTheListShowsNoTrickAndIsLoggedWithoutFlooding) {
  // Starting from an active pose means the first bad choice also has to undo a trick.
  pose(kLegBack, 40);
  bike.game.log().clearCaptured();
  // 4 is the first index past the list, and -7 is negative without being the usual -1. Each value
  // differs from the one before it, so every write is a real change, the second 99 included.
  for (int bad : {99, -7, 4, 1000000, 99}) {
    controller().Active.setValue(bad);
    bike.frame();
    EXPECT_EQ(controller().shownTrick(), nullptr) << bad;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(trick(i).onTrick) << bad;
  }
  EXPECT_TRUE(posing().enabled()) << "the rider is back to his own posing";
  int warnings = 0;
  for (const std::string& line : bike.game.log().captured()) warnings += line.find("has no trick") != std::string::npos;
  EXPECT_GE(warnings, 1);
  // Five bad choices are written, so one warning for each would make 5 and fail.
  EXPECT_LE(warnings, 4) << "a budget of lines, not one per write";

  choose(kHandOff);
  EXPECT_EQ(controller().shownTrick(), &trick(kHandOff)) << "a good choice afterwards works";
}

TEST_F(Tricks, AChoiceButtonOrItsKeyChoosesItsTrickForTheLocalBikeAndShowsItIsChosen) {
  GameObject& screen = bike.game.create("screen");
  // Builds a button with its own Image, so the colour of each choice can be read apart from the
  // other's.
  auto make = [&](int32_t value, Key key) -> ChangeTrick& {
    GameObject& button = bike.game.create("Manobra", &screen.transform());
    auto& choice = button.addComponent<ChangeTrick>();
    choice.value = value;
    choice.key = key;
    choice.face = button.addComponent<Image>();
    return choice;
  };
  ChangeTrick& handOff = make(kHandOff, Key::Num2);
  ChangeTrick& none = make(-1, Key::Num0);
  // Calls the button's handler directly with its own value; the key path is tested further down.
  handOff.SelectTrick(handOff.value);
  bike.frame();
  EXPECT_EQ(controller().Active.value(), kHandOff);
  EXPECT_EQ(handOff.face->color.g, ChangeTrick::kChosenFace.g);
  EXPECT_EQ(none.face->color.g, ChangeTrick::kOtherFace.g);

  // The key is down for one frame and up for the next, so the choice sees a full press and
  // release.
  bike.game.input().setKey(Key::Num0, true);
  bike.frame();
  bike.game.input().setKey(Key::Num0, false);
  bike.frame();
  EXPECT_EQ(controller().Active.value(), -1) << "the key chose no trick";
  EXPECT_EQ(none.face->color.g, ChangeTrick::kChosenFace.g);
}

}  // namespace
}  // namespace rl::test
