// The buttons' handlers: a finger against a key on the same button, several
// fingers at once, and the directions the rest of the game relies on.
#include "tests/controls/controls_world.h"

namespace rl::test {
namespace {

// The input member refers into world, so world has to be declared first.
struct ButtonHandlerTest : testing::Test {
  ControlsWorld world;
  UiInput& input = world.input;
};

TEST_F(ButtonHandlerTest, ButtonsReportTheDirectionsTheGameReliesOn) {
  struct Case {
    const char* what;
    MobileButtonHandler* button;
    int direction;
  } cases[] = {
      {"throttle", world.forward, 1},        {"brake", world.backward, -1},
      {"left", world.left, -1},              {"right", world.right, 1},
      {"wheelie", world.wheelie, 1},         {"throttle-wheelie", world.wheelie1, 1},
  };
  // Left, right and wheelie are hidden in joystick mode, the mode a new ride starts in, so the
  // whole table needs button mode.
  world.buttonMode();
  for (const Case& c : cases) {
    ASSERT_NE(c.button, nullptr) << c.what;
    // A finger acts at once: the value is there before any frame has run and is gone right after
    // release. The frame in between shows that updating the button with no key held does not clear
    // a finger's press.
    input.press(widgetOf(c.button), 0);
    EXPECT_EQ(c.button->buttonPressed, c.direction) << c.what;
    world.frame();
    EXPECT_EQ(c.button->buttonPressed, c.direction) << c.what << " stays held across frames";
    input.release(0);
    EXPECT_EQ(c.button->buttonPressed, 0) << c.what;
  }
}

// Compares addresses, so the buttons the other tests press are proved to be the very objects the
// controls read, and world.moto the bike they drive.
TEST_F(ButtonHandlerTest, TheTaggedButtonsAreTheOnesTheControlsFind) {
  EXPECT_EQ(world.controls->backward.get(), world.backward);
  EXPECT_EQ(world.controls->left.get(), world.left);
  EXPECT_EQ(world.controls->right.get(), world.right);
  EXPECT_EQ(world.controls->forward.get(), world.forward);
  EXPECT_EQ(world.controls->wheelie.get(), world.wheelie);
  EXPECT_EQ(world.controls->wheelie1.get(), world.wheelie1);
  EXPECT_EQ(world.controls->joystick.get(), world.joystick);
  EXPECT_EQ(world.controls->motoController.get(), world.moto);
}

// A key and a finger on the brake (direction -1, keys Down and S), step by
// step; each step is followed by the expected buttonPressed.
enum class Step { KeyDown, KeyUp, Press, Release, Frame };

// Keys are seen when a frame runs, fingers immediately. In the second case the release gives 0
// although Down is still held, and the next frame reads the key and returns to -1. Letting the key
// go then leaves -1 standing until one more frame makes it 0. The brake is visible in both modes,
// so no mode is chosen first.
TEST_F(ButtonHandlerTest, AFingerOverridesTheKeyOfTheSameButton) {
  struct Case {
    const char* what;
    std::vector<std::pair<Step, int>> steps;
  } cases[] = {
      {"the key holds the button from the next frame",
       {{Step::KeyDown, 0}, {Step::Frame, -1}, {Step::KeyUp, -1}, {Step::Frame, 0}}},
      {"a touch released while the key is still held zeroes the button until the next frame",
       {{Step::Press, -1}, {Step::KeyDown, -1}, {Step::Frame, -1}, {Step::Release, 0}, {Step::Frame, -1},
        {Step::KeyUp, -1}, {Step::Frame, 0}}},
      {"a key let go during the touch has no effect until the touch ends",
       {{Step::KeyDown, 0}, {Step::Frame, -1}, {Step::Press, -1}, {Step::KeyUp, -1}, {Step::Frame, -1},
        {Step::Release, 0}, {Step::Frame, 0}}},
  };
  for (const Case& c : cases) {
    int i = 0;
    for (auto [step, expected] : c.steps) {
      switch (step) {
        case Step::KeyDown: world.game.input().setKey(Key::Down, true); break;
        case Step::KeyUp: world.game.input().setKey(Key::Down, false); break;
        case Step::Press: input.press(widgetOf(world.backward), 0); break;
        case Step::Release: input.release(0); break;
        case Step::Frame: world.frame(); break;
      }
      EXPECT_EQ(world.backward->buttonPressed, expected) << c.what << ", step " << i;
      // The stop flag follows the finger alone: a key that holds the button at -1 leaves it false.
      EXPECT_EQ(world.backward->stop, world.ui.router().isDown(0)) << c.what << ", step " << i;
      ++i;
    }
    // The cases share one world, so the key is let go and a frame run to bring the button back to
    // 0 before the next case.
    world.game.input().setKey(Key::Down, false);
    world.frame();
  }
}

TEST_F(ButtonHandlerTest, ArrowsAndLettersBothHoldTheirButtons) {
  struct Case {
    Key key;
    MobileButtonHandler* button;
    int value;
  } cases[] = {
      {Key::Up, world.forward, 1},    {Key::W, world.forward, 1},   {Key::Down, world.backward, -1},
      {Key::S, world.backward, -1},   {Key::Left, world.left, -1},  {Key::A, world.left, -1},
      {Key::Right, world.right, 1},   {Key::D, world.right, 1},     {Key::Space, world.wheelie, 1},
      {Key::E, world.wheelie1, 1},
  };
  world.buttonMode();
  for (const Case& c : cases) {
    world.game.input().setKey(c.key, true);
    world.frame();
    EXPECT_EQ(c.button->buttonPressed, c.value) << c.button->gameObject().name();
    // Two keys share most of these buttons, so each must be released before the next is tried.
    // With Up still held, the row for W would pass even if W did nothing.
    world.game.input().setKey(c.key, false);
    world.frame();
    EXPECT_EQ(c.button->buttonPressed, 0) << c.button->gameObject().name();
  }
}

TEST_F(ButtonHandlerTest, TheKeyboardRidesTheBikeInButtonMode) {
  world.buttonMode();
  world.game.input().setKey(Key::W, true);
  world.game.input().setKey(Key::A, true);
  // The raw axis reads 2 after a single frame of throttle, as the sliding-finger test shows. The
  // other two axes get 30 frames to pass 0.9 in their directions.
  world.frames(30);
  EXPECT_EQ(world.moto->rawCustomAccelerationAxis.value(), 2);
  EXPECT_GT(world.moto->customAccelerationAxis, 0.9f);
  EXPECT_LT(world.moto->customSteerAxis, -0.9f);
  world.game.input().setKey(Key::Space, true);
  world.frame();
  EXPECT_TRUE(world.moto->wheelieInput);
}

// The left, right and wheelie buttons are hidden in this mode and a hidden button holds nothing,
// so these keys have to reach the bike by way of the joystick's input instead. Steering moves the
// lean axis along with it.
TEST_F(ButtonHandlerTest, TheSteerKeysStandInForTheJoystickInJoystickMode) {
  world.joystickMode();
  world.game.input().setKey(Key::Right, true);
  world.frames(120);
  EXPECT_GT(world.moto->customSteerAxis, 0.9f);
  EXPECT_GT(world.moto->customLeanAxis.value(), 0.9f);
  world.game.input().setKey(Key::Right, false);
  world.game.input().setKey(Key::Space, true);
  world.frame();
  EXPECT_TRUE(world.moto->wheelieInput) << "the wheelie key pulls the stand-in stick down";

  // A finger on the joystick wins over the keys.
  world.game.input().setKey(Key::Space, false);
  // The key points left and the finger right, so the sign of the steering tells which of them won.
  world.game.input().setKey(Key::Left, true);
  world.pushJoystick(0, {90, 0});
  world.frames(120);
  EXPECT_GT(world.moto->customSteerAxis, 0.9f);
}

// The press belongs to the button it began on. Moving over the brake neither releases the throttle
// nor presses the brake, so the raw axis still reads 2.
TEST_F(ButtonHandlerTest, AFingerSlidingOntoAnotherButtonKeepsHoldingTheFirst) {
  world.buttonMode();
  input.press(widgetOf(world.forward), 0);
  input.pointerMove(0, widgetOf(world.backward).screenRect().center());
  world.frame();
  EXPECT_EQ(world.forward->buttonPressed, 1);
  EXPECT_EQ(world.backward->buttonPressed, 0);
  EXPECT_EQ(world.moto->rawCustomAccelerationAxis.value(), 2);
}

// The test runs no frame between the switch and the checks, so hiding the button has to clear both
// its value and its stop flag without waiting for an update. The finger itself is never lifted.
TEST_F(ButtonHandlerTest, AButtonHiddenWhileAFingerHoldsItIsReleased) {
  world.buttonMode();
  input.press(widgetOf(world.left), 0);
  ASSERT_EQ(world.left->buttonPressed, -1);
  world.joystickMode();
  EXPECT_EQ(world.left->buttonPressed, 0);
  EXPECT_FALSE(world.left->stop);
}

// The key stays down throughout. Hiding the button overrides it, and once the button is back the
// next frame picks the key up again without a new press.
TEST_F(ButtonHandlerTest, AButtonHiddenWhileItsKeyIsHeldHoldsNothingUntilShown) {
  world.buttonMode();
  world.game.input().setKey(Key::Space, true);
  world.frame();
  ASSERT_EQ(world.wheelie->buttonPressed, 1);
  world.joystickMode();
  world.frame();
  EXPECT_EQ(world.wheelie->buttonPressed, 0) << "readers of a hidden button see it released";
  world.buttonMode();
  world.frame();
  EXPECT_EQ(world.wheelie->buttonPressed, 1) << "shown again, it follows the key";
}

}  // namespace
}  // namespace rl::test
