// The axis smoother and what the drive and steer buttons make of the bike's
// inputs: raw throttle values, the rates at which the axes rise and fall, and
// steering by buttons against steering by the joystick.
#include "tests/controls/controls_world.h"

namespace rl::test {
namespace {

// The references are initialised from the world, so it has to stay declared before them.
struct ControlsTest : testing::Test {
  ControlsWorld world;
  MotoController& moto = *world.moto;
  UiInput& input = world.input;
};

// The expected values follow from a frame of 0.1 s. One button at sensitivity 1.5 moves the axis
// by 2 x 1.5 x 0.1 = 0.3, and a release at gravity 2 takes 0.5 down by 0.2 to 0.3. A release from
// 0.05 at gravity 1 would overshoot to -0.05, so it stops at 0. Raw mode ignores the starting axis
// and is not limited to 1.
TEST_F(ControlsTest, TheAxisSmootherRisesClampsAndFallsBackWithoutCrossingZero) {
  struct Case {
    const char* what;
    // The sum of the held buttons: positive for one direction, negative for the other, 0 when none
    // is held or they cancel.
    int instruction;
    float axis, sensitivity, gravity;
    bool isRaw;
    float expected;
  } cases[] = {
      {"raw: twice the instruction, unsmoothed", 2, 0.3f, 1, 1, true, 4},
      {"raw: released", 0, 0.7f, 1, 1, true, 0},
      {"one button rises at 2 x sensitivity per second", 1, 0, 1.5f, 1, false, 0.3f},
      {"a negative sum falls at the same rate", -1, 0, 1.5f, 1, false, -0.3f},
      {"held up against the upper limit", 2, 0.9f, 1, 1, false, 1},
      {"held down against the lower limit", -1, -0.95f, 1, 1, false, -1},
      {"released above 0: falls by gravity per second", 0, 0.5f, 1, 2, false, 0.3f},
      {"released below 0: rises by gravity per second", 0, -0.5f, 1, 2, false, -0.3f},
      {"released near 0 from below: stops at 0", 0, -0.05f, 1, 1, false, 0},
      {"released near 0 from above: stops at 0", 0, 0.05f, 1, 1, false, 0},
      {"released beyond the range (a raw value): size limited to 1", 0, 4, 1, 1, false, 1},
      {"opposite buttons cancel: treated as released", 0, 0, 1, 1, false, 0},
  };
  world.frame(0.1f);  // the smoother works over this frame's time
  for (const Case& c : cases) {
    // MobileInput writes the new value into its argument, so each row works on a copy.
    float axis = c.axis;
    const float returned = world.controls->MobileInput(c.instruction, axis, c.sensitivity, c.gravity, c.isRaw);
    EXPECT_NEAR(axis, c.expected, 1e-5f) << c.what;
    EXPECT_EQ(returned, axis) << c.what;
  }
}

// Throttle and throttle-wheelie add 1 each and the brake takes 1 away; the sum is then doubled.
// Throttle with throttle-wheelie gives 2 x (1 + 1) = 4, and throttle with brake gives 0.
TEST_F(ControlsTest, RawThrottleIsTwiceTheSumOfTheHeldDriveButtons) {
  struct Case {
    const char* what;
    bool joystickMode;
    bool forward, backward, throttleWheelie;
    float raw;
  } cases[] = {
      {"nothing held", false, false, false, false, 0},
      {"throttle", false, true, false, false, 2},
      {"brake", false, false, true, false, -2},
      {"throttle and brake cancel", false, true, true, false, 0},
      {"throttle with throttle-wheelie in button mode", false, true, false, true, 4},
      {"throttle-wheelie alone drives in button mode", false, false, false, true, 2},
      {"throttle in joystick mode", true, true, false, false, 2},
      {"brake in joystick mode", true, false, true, false, -2},
  };
  for (const Case& c : cases) {
    if (c.joystickMode) world.joystickMode();
    else world.buttonMode();
    // Every held button gets its own finger, numbered from 0, so releasing the ids below this
    // count lets all of them go.
    int finger = 0;
    if (c.forward) input.press(widgetOf(world.forward), finger++);
    if (c.backward) input.press(widgetOf(world.backward), finger++);
    if (c.throttleWheelie) input.press(widgetOf(world.wheelie1), finger++);
    world.frame();
    EXPECT_EQ(moto.rawCustomAccelerationAxis.value(), c.raw) << c.what;
    for (int f = 0; f < finger; ++f) input.release(f);
    // Lets the release reach the bike before the next row presses anything.
    world.frame();
  }
}

// 15 frames at 2 per second give 0.5, and 30 more would reach 1.5 but for the limit of 1. The 15
// frames after the release take off 0.25, while the raw value drops to 0 without any smoothing.
TEST_F(ControlsTest, ThrottleRisesAtTwoPerSecondAndFallsBackAtOne) {
  world.buttonMode();
  input.press(widgetOf(world.forward), 0);
  world.frames(15);  // 0.25 s
  EXPECT_NEAR(moto.customAccelerationAxis, 0.5f, 1e-4f);
  world.frames(30);
  EXPECT_EQ(moto.customAccelerationAxis, 1) << "held at full throttle";
  input.release(0);
  world.frames(15);
  EXPECT_NEAR(moto.customAccelerationAxis, 0.75f, 1e-4f);
  EXPECT_EQ(moto.rawCustomAccelerationAxis.value(), 0);
}

// After the release the axis climbs at 1 per second: 30 frames bring it from -1 to -0.5. The next
// 60 would carry it to 0.5 if it did not stop at 0.
TEST_F(ControlsTest, AReleasedBrakeReturnsToZeroFromBelowWithoutTurningIntoThrottle) {
  world.buttonMode();
  input.press(widgetOf(world.backward), 0);
  world.frames(45);
  EXPECT_EQ(moto.customAccelerationAxis, -1);
  input.release(0);
  world.frames(30);
  EXPECT_NEAR(moto.customAccelerationAxis, -0.5f, 1e-4f);
  world.frames(60);
  EXPECT_EQ(moto.customAccelerationAxis, 0);
}

// Opposite buttons sum to 0, which the smoother treats as a release: 15 frames take the axis from
// 1 to 0.75. If the brake won, it would fall at 2 per second and reach 0.5.
TEST_F(ControlsTest, ThrottleAndBrakeTogetherLetTheThrottleFallAtTheReleaseRate) {
  world.buttonMode();
  input.press(widgetOf(world.forward), 0);
  world.frames(30);
  ASSERT_NEAR(moto.customAccelerationAxis, 1, 1e-4f);
  input.press(widgetOf(world.backward), 1);
  world.frames(15);
  EXPECT_EQ(moto.rawCustomAccelerationAxis.value(), 0);
  EXPECT_NEAR(moto.customAccelerationAxis, 0.75f, 1e-4f);
}

TEST_F(ControlsTest, SteerButtonsSteerAndLeanAtTheBikesSteerRates) {
  world.buttonMode();
  moto.steerControls = {1.5f, 2};  // rise 2 x 1.5 = 3 per second, return 2 per second
  input.press(widgetOf(world.right), 0);
  world.frames(10);  // 1/6 s
  EXPECT_NEAR(moto.customSteerAxis, 0.5f, 1e-4f);
  EXPECT_NEAR(moto.customLeanAxis.value(), 0.5f, 1e-4f);
  // Six frames at the return rate take off 0.2, leaving 0.3.
  input.release(0);
  world.frames(6);  // 0.1 s
  EXPECT_NEAR(moto.customSteerAxis, 0.3f, 1e-4f);
  EXPECT_NEAR(moto.customLeanAxis.value(), 0.3f, 1e-4f);

  input.press(widgetOf(world.left), 0);
  // Moving at 3 per second from 0.3, half a second would reach -1.2, so the axis ends on its
  // limit.
  world.frames(30);
  EXPECT_EQ(moto.customSteerAxis, -1) << "left is negative";
  EXPECT_EQ(moto.customLeanAxis.value(), -1);
  EXPECT_FALSE(moto.wheelieInput);
}

// In this mode the axis closes a fixed share of the remaining gap each frame, so it slows as it
// nears the joystick's output and does not pass it.
TEST_F(ControlsTest, TheJoystickSteersAndLeansByFollowingItsHorizontalOutput) {
  world.joystickMode();
  moto.steerControls = {100, 100};  // the button rates play no part here
  world.pushJoystick(0, {45, 0});   // half a radius right
  ASSERT_NEAR(world.joystick->horizontal(), 0.5f, 1e-4f);
  world.frame();
  // About 0.021. At the button rates set above, a single frame would have driven the axis to its
  // limit, so this small step shows which path steers.
  const float firstStep = 0.5f * (2.5f / 60);  // dt x 2.5 of the way
  EXPECT_NEAR(moto.customSteerAxis, firstStep, 1e-5f);
  EXPECT_NEAR(moto.customLeanAxis.value(), firstStep, 1e-5f);
  world.frames(240);
  EXPECT_NEAR(moto.customSteerAxis, 0.5f, 1e-3f) << "settles on the joystick's output";
  EXPECT_LE(moto.customSteerAxis, 0.5f) << "approaches without overshooting";
  EXPECT_FALSE(moto.wheelieInput);

  input.release(0);
  world.frames(240);
  EXPECT_NEAR(moto.customSteerAxis, 0, 1e-3f) << "a released joystick straightens the bike";
}

// The vertical output is the offset divided by the radius: -54 / 90 = -0.6 asks for a wheelie and
// -36 / 90 = -0.4 does not. The request is not smoothed, so one frame is enough to set it and one
// to clear it.
TEST_F(ControlsTest, PullingTheJoystickDownAsksForAWheelie) {
  world.joystickMode();
  struct Case {
    Vec2 offset;  // canvas units, +y up; radius 90
    bool wheelie;
  } cases[] = {
      {{0, -54}, true},    // -0.6
      {{0, -36}, false},   // -0.4: not far enough
      {{0, 80}, false},    // pushed up
      {{30, -80}, true},   // down and right
  };
  for (const Case& c : cases) {
    world.pushJoystick(0, c.offset);
    world.frame();
    EXPECT_EQ(moto.wheelieInput, c.wheelie) << c.offset.x << "," << c.offset.y;
    input.release(0);
    world.frame();
    EXPECT_FALSE(moto.wheelieInput);
  }
}

// Each finger holds its own widget, so lifting one must not disturb the other, whichever way the
// bike is steered.
TEST_F(ControlsTest, TwoFingersHoldThrottleAndSteerAtOnce) {
  world.buttonMode();
  input.press(widgetOf(world.forward), 0);
  input.press(widgetOf(world.left), 1);
  // 0.2 s at 2 per second brings the throttle to about 0.4, past the 0.3 checked below.
  world.frames(12);
  EXPECT_EQ(moto.rawCustomAccelerationAxis.value(), 2);
  EXPECT_GT(moto.customAccelerationAxis, 0.3f);
  EXPECT_LT(moto.customSteerAxis, -0.3f);
  input.release(1);
  world.frame();
  EXPECT_EQ(moto.rawCustomAccelerationAxis.value(), 2) << "lifting the steering finger keeps the throttle";

  // Joystick mode: one thumb on the throttle, the other on the joystick.
  input.release(0);
  world.joystickMode();
  input.press(widgetOf(world.forward), 0);
  world.pushJoystick(1, {90, 0});
  // The steering starts this stretch on the left, at worst a gap of 2 from full right. Two seconds
  // shrink that to about 0.012, so 0.9 is passed with room to spare.
  world.frames(120);
  EXPECT_EQ(moto.rawCustomAccelerationAxis.value(), 2);
  EXPECT_GT(moto.customSteerAxis, 0.9f);
}

}  // namespace
}  // namespace rl::test
