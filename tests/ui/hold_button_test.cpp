// Hold buttons: several fingers at once, a keyboard key, and how the key and
// a touch on the same button combine.
#include "engine/ui/hold_button.h"

#include "tests/ui/ui_fixture.h"

namespace rl {
namespace {

// Holds buttons down with simulated fingers, the W key and touches set on the game's Input, and
// checks isHeld() along with how often the gas button reported a press or a release. The fixture
// places two buttons well apart, and its counters listen to gas alone, so a test learns about left
// only from isHeld(). A press or release made through the fixture's input acts at once, while key
// and touch states set on game.input() take effect when a frame runs. Tests that mix the two
// therefore depend on where they call game.frame().
struct HoldButtonFixture : UiFixture {
  HoldButton& gas = widget<HoldButton>("Acelerar", {1000, 40}, {200, 200});
  HoldButton& left = widget<HoldButton>("Left", {40, 40}, {200, 200});
  int gasDowns = 0, gasUps = 0;

  HoldButtonFixture() {
    gas.onPointerDown.addListener([this](const PointerEvent&) { ++gasDowns; });
    gas.onPointerUp.addListener([this](const PointerEvent&) { ++gasUps; });
  }
};

TEST_F(HoldButtonFixture, TwoFingersHoldTwoButtonsAtOnce) {
  input.press(gas, 0);
  input.press(left, 1);
  EXPECT_TRUE(gas.isHeld());
  EXPECT_TRUE(left.isHeld());
  game.frame(kFrame);
  EXPECT_TRUE(gas.isHeld() && left.isHeld()) << "holding lasts across frames";

  // A release names the finger and not the button, so the button let go is the one this finger
  // pressed.
  input.release(0);
  EXPECT_FALSE(gas.isHeld());
  EXPECT_TRUE(left.isHeld()) << "lifting one finger leaves the other button held";
  input.release(1);
  EXPECT_FALSE(left.isHeld());
  EXPECT_EQ(gasDowns, 1);
  EXPECT_EQ(gasUps, 1);
}

TEST_F(HoldButtonFixture, AFingerThatSlidesOffKeepsHoldingUntilItLifts) {
  input.press(gas, 0);
  input.pointerMove(0, left.screenRect().center());
  game.frame(kFrame);
  EXPECT_TRUE(gas.isHeld());
  EXPECT_FALSE(left.isHeld()) << "sliding onto another button does not press it";
  // The finger lifts while it is over left, yet the release goes to gas, where the press began.
  // The single count shows that sliding off had not already sent one.
  input.release(0);
  EXPECT_FALSE(gas.isHeld());
  EXPECT_EQ(gasUps, 1);
}

// The key and a touch on one button, step by step; each step is followed by
// the expected isHeld().
enum class Step { KeyDown, KeyUp, Press, Release, Frame };

struct KeyTouchCase {
  const char* name;
  std::vector<std::pair<Step, bool>> steps;
};

// The touch changes the state at once, and the key is read once a frame as up or down. In the
// second case Release therefore gives false although W is still down, and the next Frame reads W
// and gives true again. While the touch lasts, the key's changes make no difference.
TEST_F(HoldButtonFixture, KeyAndTouchCombineByTheHoldRules) {
  const KeyTouchCase cases[] = {
      {"the key holds the button from the next frame",
       {{Step::KeyDown, false}, {Step::Frame, true}, {Step::KeyUp, true}, {Step::Frame, false}}},
      {"a touch released while the key is still held zeroes the button until the next frame",
       {{Step::Press, true}, {Step::KeyDown, true}, {Step::Frame, true}, {Step::Release, false},
        {Step::Frame, true}, {Step::KeyUp, true}, {Step::Frame, false}}},
      {"a key let go during the touch leaves the button released after the touch",
       {{Step::KeyDown, false}, {Step::Frame, true}, {Step::Press, true}, {Step::KeyUp, true},
        {Step::Frame, true}, {Step::Release, false}, {Step::Frame, false}}},
      {"a key pressed during the touch has no effect while the touch lasts",
       {{Step::Press, true}, {Step::Frame, true}, {Step::KeyDown, true}, {Step::Frame, true},
        {Step::KeyUp, true}, {Step::Frame, true}, {Step::Release, false}, {Step::Frame, false}}},
  };
  // Only gas gets a key, and its binding lasts for all the cases.
  gas.key = Key::W;
  for (const KeyTouchCase& c : cases) {
    int i = 0;
    for (auto [step, held] : c.steps) {
      switch (step) {
        case Step::KeyDown: game.input().setKey(Key::W, true); break;
        case Step::KeyUp: game.input().setKey(Key::W, false); break;
        case Step::Press: input.press(gas, 0); break;
        case Step::Release: input.release(0); break;
        case Step::Frame: game.frame(kFrame); break;
      }
      // The step number counts from 0, so step 3 of the second case is its Release.
      EXPECT_EQ(gas.isHeld(), held) << c.name << ", step " << i;
      ++i;
    }
    // Lets the key go and runs a frame so that the next case starts released. Nothing here lifts a
    // finger, so a case that has a Press must also have its Release.
    game.input().setKey(Key::W, false);
    game.frame(kFrame);
  }
}

TEST_F(HoldButtonFixture, AButtonWithoutAKeyIgnoresTheKeyboard) {
  game.input().setKey(Key::W, true);
  game.frame(kFrame);
  EXPECT_FALSE(gas.isHeld());
}

TEST_F(HoldButtonFixture, HidingAHeldButtonReleasesItOnce) {
  input.press(gas, 0);
  // Hiding lets go at once, with no frame needed, and sends the release event. Finger 0 is still
  // down at this point, which is why its later lift is checked as well.
  gas.gameObject().setActive(false);
  EXPECT_FALSE(gas.isHeld());
  EXPECT_EQ(gasUps, 1);
  input.release(0);
  EXPECT_EQ(gasUps, 1) << "the later lift does not release it again";

  gas.gameObject().setActive(true);
  // The same finger can press again after its lift, so hiding leaves neither the button nor the
  // finger stuck.
  input.press(gas, 0);
  EXPECT_TRUE(gas.isHeld());
}

TEST_F(HoldButtonFixture, ANonInteractableButtonCannotBeHeld) {
  gas.interactable = false;
  input.press(gas, 0);
  EXPECT_FALSE(gas.isHeld());
  EXPECT_EQ(gasDowns, 0);
}

TEST_F(HoldButtonFixture, TouchesFromTheWindowReachTheButtons) {
  // The window feeds the game's Input; the UI system routes what it holds.
  game.input().setTouch(7, gas.screenRect().center(), true);
  game.input().setTouch(8, left.screenRect().center(), true);
  game.frame(kFrame);
  game.frame(kFrame);
  EXPECT_TRUE(gas.isHeld());
  EXPECT_TRUE(left.isHeld());

  game.input().setTouch(7, gas.screenRect().center(), false);
  game.frame(kFrame);
  game.frame(kFrame);
  EXPECT_FALSE(gas.isHeld());
  EXPECT_TRUE(left.isHeld());
  // The touch stayed down over two frames and still made one press: a touch that is merely still
  // there does not press again.
  EXPECT_EQ(gasDowns, 1);
  EXPECT_EQ(gasUps, 1);
}

}  // namespace
}  // namespace rl
