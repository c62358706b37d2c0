// A connected gamepad drives the same buttons and the joystick as fingers do.
#include "tests/controls/controls_world.h"

namespace rl::test {
namespace {

// The world is declared first because the two references below are initialised from it. Its
// constructor has already run one frame by the time the pad is connected.
struct GamepadTest : testing::Test {
  ControlsWorld world;
  Gamepad& pad = world.pad;
  MotoController& moto = *world.moto;

  GamepadTest() { pad.setConnected(true); }

  // Needed between cases because they share one world. In joystick mode the steering keeps 57.5/60
  // of its distance from rest each frame, so 120 frames leave less than 0.01 of it.
  void release() {
    for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a) pad.setAxis(static_cast<GamepadAxis>(a), 0);
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
      pad.setButton(static_cast<GamepadButton>(b), false);
    world.frames(120);  // every axis back at rest
  }
};

// Each row sets raw pad state and reads the bike's inputs. The throttle figure is twice the sum of
// the held drive buttons, so the trigger alone gives 2 x 1 = 2, and the trigger with the shoulder
// gives 2 x (1 + 1) = 4 without setting the wheelie input.
TEST_F(GamepadTest, PadInputsHoldTheOnScreenButtonsInButtonMode) {
  // An entry carries an axis or a button; the empty one is skipped, and the value is read only
  // along with an axis.
  struct Input {
    std::optional<GamepadAxis> axis;
    float value;
    std::optional<GamepadButton> button;
  };
  struct Case {
    const char* what;
    std::vector<Input> inputs;
    float raw;
    int steerSign;
    bool wheelie;
  } cases[] = {
      {"right trigger: throttle", {{GamepadAxis::RightTrigger, 1, {}}}, 2, 0, false},
      {"left trigger: brake", {{GamepadAxis::LeftTrigger, 1, {}}}, -2, 0, false},
      {"a trigger short of half travel holds nothing", {{GamepadAxis::RightTrigger, 0.4f, {}}}, 0, 0, false},
      {"right shoulder with the throttle: throttle with wheelie",
       {{GamepadAxis::RightTrigger, 1, {}}, {{}, 0, GamepadButton::RightShoulder}}, 4, 0, false},
      {"south face button: wheelie", {{{}, 0, GamepadButton::South}}, 0, 0, true},
      {"d-pad left: steer left", {{{}, 0, GamepadButton::DpadLeft}}, 0, -1, false},
      {"d-pad right: steer right", {{{}, 0, GamepadButton::DpadRight}}, 0, 1, false},
      {"stick pushed left", {{GamepadAxis::LeftX, -1, {}}}, 0, -1, false},
      {"stick pushed right", {{GamepadAxis::LeftX, 1, {}}}, 0, 1, false},
      {"stick barely moved", {{GamepadAxis::LeftX, 0.3f, {}}}, 0, 0, false},
  };
  world.buttonMode();
  for (const Case& c : cases) {
    for (const Input& in : c.inputs) {
      if (in.axis) pad.setAxis(*in.axis, in.value);
      if (in.button) pad.setButton(*in.button, true);
    }
    world.frames(10);
    EXPECT_EQ(moto.rawCustomAccelerationAxis.value(), c.raw) << c.what;
    // Steering is smoothed and may still be rising after ten frames, so only its direction is
    // compared, with 0.1 either side of the centre counted as straight.
    const int sign = moto.customSteerAxis > 0.1f ? 1 : (moto.customSteerAxis < -0.1f ? -1 : 0);
    EXPECT_EQ(sign, c.steerSign) << c.what;
    EXPECT_EQ(moto.wheelieInput, c.wheelie) << c.what;
    release();
  }
}

TEST_F(GamepadTest, TheLeftStickIsTheJoystickInJoystickMode) {
  world.joystickMode();
  pad.setAxis(GamepadAxis::LeftX, -1);
  pad.setAxis(GamepadAxis::RightTrigger, 1);
  world.frame();
  // One frame covers 2.5/60 of the way from 0 to -1, about -0.042.
  EXPECT_NEAR(moto.customSteerAxis, -2.5f / 60, 1e-5f) << "follows like the joystick";
  // After 240 frames less than 0.0001 of the gap is left, well inside the tolerance below.
  world.frames(240);
  EXPECT_NEAR(moto.customSteerAxis, -1, 1e-3f);
  EXPECT_NEAR(moto.customLeanAxis.value(), -1, 1e-3f);
  EXPECT_EQ(moto.rawCustomAccelerationAxis.value(), 2);
  EXPECT_FALSE(moto.wheelieInput);
  release();

  pad.setAxis(GamepadAxis::LeftY, -1);
  world.frame();
  EXPECT_TRUE(moto.wheelieInput) << "the stick pulled down asks for a wheelie";
  release();
  // The stick was let go just before, so the wheelie here can come only from the button.
  pad.setButton(GamepadButton::South, true);
  world.frame();
  EXPECT_TRUE(moto.wheelieInput) << "so does the wheelie button";
}

// The two inputs pull fully in opposite directions. Adding them would settle near 0, so ending at
// 1 shows that the finger replaces the stick.
TEST_F(GamepadTest, AFingerOnTheJoystickWinsOverThePadStick) {
  world.joystickMode();
  pad.setAxis(GamepadAxis::LeftX, -1);
  world.pushJoystick(0, {90, 0});
  world.frames(240);
  EXPECT_NEAR(moto.customSteerAxis, 1, 1e-3f);
}

// The pad is disconnected after the trigger and button are set, so inputs that were down at that
// moment have to be dropped.
TEST_F(GamepadTest, ADisconnectedPadHoldsNothing) {
  world.buttonMode();
  pad.setAxis(GamepadAxis::RightTrigger, 1);
  pad.setButton(GamepadButton::South, true);
  pad.setConnected(false);
  world.frames(10);
  EXPECT_EQ(moto.rawCustomAccelerationAxis.value(), 0);
  EXPECT_FALSE(moto.wheelieInput);
}

}  // namespace
}  // namespace rl::test
