// Input: held state and per-frame edges, pointer axes, touch phases.
#include <gtest/gtest.h>

#include "tests/core/recorder.h"

namespace rl::test {
namespace {

// Feeds raw events into an Input and checks what it reports after beginFrame(), which turns
// everything gathered since the previous call into one frame's state. Cases therefore send events,
// call beginFrame() and then read. A further beginFrame() without events shows what lasts: held
// keys and resting touches stay, while edges, pointer motion and typed text are gone. One case
// runs a whole Scene instead, to check where the game computes edges relative to its systems.
struct KeyState {
  bool held, down, up;
  bool operator==(const KeyState&) const = default;
};
// GoogleTest uses this to print a failed comparison; without it the struct would appear as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const KeyState& k) {
  return os << "{held " << k.held << ", down " << k.down << ", up " << k.up << "}";
}

TEST(Input, KeyEdgesLastExactlyOneFrame) {
  Input in;
  auto state = [&] { return KeyState{in.key(Key::W), in.keyDown(Key::W), in.keyUp(Key::W)}; };
  struct Row {
    const char* what;
    std::function<void()> events;
    KeyState expected;
  };
  // The rows share one Input and each starts from the state the row before left, so their order is
  // part of the test.
  const Row rows[] = {
      {"nothing yet", [] {}, {false, false, false}},
      {"pressed", [&] { in.setKey(Key::W, true); }, {true, true, false}},
      {"still held: no new edge", [] {}, {true, false, false}},
      {"a repeated press event while held is no edge", [&] { in.setKey(Key::W, true); }, {true, false, false}},
      {"released", [&] { in.setKey(Key::W, false); }, {false, false, true}},
      {"idle again", [] {}, {false, false, false}},
      {"tapped between two frames: down and up together",
       [&] {
         // The key is up again by the time of beginFrame(), so comparing held state between frames
         // would miss the tap. Both edges must be remembered from the events themselves.
         in.setKey(Key::W, true);
         in.setKey(Key::W, false);
       },
       {false, true, true}},
  };
  for (const Row& row : rows) {
    row.events();
    in.beginFrame();
    EXPECT_EQ(state(), row.expected) << row.what;
  }
  EXPECT_FALSE(in.key(Key::S)) << "other keys untouched";
}

TEST(Input, MouseButtonsHaveEdgesAndOutOfRangeReadsFalse) {
  Input in;
  in.setMouseButton(0, true);
  // Setting button 99 must not make it readable; -1 below checks the other end of the range.
  in.setMouseButton(99, true);
  in.beginFrame();
  EXPECT_TRUE(in.mouseButton(0));
  EXPECT_TRUE(in.mouseButtonDown(0));
  EXPECT_FALSE(in.mouseButton(99));
  EXPECT_FALSE(in.mouseButton(-1));
  in.setMouseButton(0, false);
  in.beginFrame();
  EXPECT_TRUE(in.mouseButtonUp(0));
  EXPECT_FALSE(in.mouseButton(0));
}

TEST(Input, MouseAxesAreThisFramesPointerMotionWhileAButtonIsHeld) {
  Input in;
  in.setMouseButton(0, true);
  // Deltas add up within a frame: 10 + 5 = 15 and -4 + 0 = -4. The setPointer() call after them
  // changes the position only and adds nothing to the axes.
  in.addPointerDelta({10, -4});
  in.addPointerDelta({5, 0});
  in.setPointer({100, 50});
  in.beginFrame();
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 15 * Input::kMouseAxisPerPixel);
  EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -4 * Input::kMouseAxisPerPixel);
  EXPECT_EQ(in.pointerPosition(), Vec2(100, 50));
  // The button is still held here, so the zero comes from motion being cleared each frame, not
  // from the drag ending.
  in.beginFrame();
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0);
  EXPECT_FLOAT_EQ(in.axis("no such axis"), 0);
}

// The look axes turn the camera; a pointer only passing over the screen
// (reaching for an on-screen button) must turn nothing.
TEST(Input, PlainPointerMotionLeavesTheMouseAxesAtZero) {
  Input in;
  in.addPointerDelta({100, 30});
  in.beginFrame();
  EXPECT_FALSE(in.lookDragging());
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0);
  EXPECT_FLOAT_EQ(in.axis("Mouse Y"), 0);
}

TEST(Input, ALookDragRunsFromThePressToTheReleaseOfTheLastButton) {
  Input in;
  in.setPointer({600, 300});
  in.setMouseButton(1, true);
  in.addPointerDelta({8, 0});
  in.beginFrame();
  EXPECT_TRUE(in.lookDragging());
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 8 * Input::kMouseAxisPerPixel);
  in.addPointerDelta({4, 0});  // moved, then let go, before the next frame
  // The drag is over when the frame begins, but the 4 pixels moved before the release still count.
  // So the axis can be nonzero while lookDragging() is already false.
  in.setMouseButton(1, false);
  in.beginFrame();
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 4 * Input::kMouseAxisPerPixel);
  EXPECT_FALSE(in.lookDragging());
  in.addPointerDelta({20, 0});
  in.beginFrame();
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0);
}

TEST(Input, ThePressPositionDecidesThroughTheFilterWhetherALookDragStarts) {
  Input in;
  // The filter is asked about the press position: x = 1000 is refused and x = 200 accepted. Moving
  // to 200 with the button down does not ask again.
  in.setLookDragFilter([](Vec2 at) { return at.x < 640; });  // right half: "a widget"
  in.setPointer({1000, 300});
  in.setMouseButton(0, true);
  in.setPointer({200, 300});  // dragged off the widget onto free space
  in.addPointerDelta({-800, 0});
  in.beginFrame();
  EXPECT_FALSE(in.lookDragging()) << "a drag that began on a widget never turns the view";
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0);
  in.setMouseButton(0, false);
  in.beginFrame();
  // No new setPointer() is needed: the pointer is still at (200, 300) from the refused drag.
  in.setMouseButton(0, true);  // pressed on free space
  in.addPointerDelta({-10, 0});
  in.beginFrame();
  EXPECT_TRUE(in.lookDragging());
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), -10 * Input::kMouseAxisPerPixel);
}

TEST(Input, KeyPressesCountEveryPressAndRepeatOfAFrame) {
  Input in;
  struct Row {
    const char* what;
    std::function<void()> events;
    int presses;
  } rows[] = {
      {"nothing", [] {}, 0},
      {"two taps between two frames", [&] {
         // The comma joins both calls into the loop's single statement, so each pass is a full
         // press and release.
         for (int i = 0; i < 2; ++i) in.setKey(Key::Backspace, true), in.setKey(Key::Backspace, false);
       }, 2},
      {"held, with three of the keyboard's repeats", [&] {
         in.setKey(Key::Backspace, true);
         // The first press counts 1 and the three repeats 3, giving 4. Without the repeat flag
         // they would add nothing, as the next row shows.
         for (int i = 0; i < 3; ++i) in.setKey(Key::Backspace, true, /*repeat=*/true);
       }, 4},
      {"a down event while held that is no repeat adds nothing", [&] { in.setKey(Key::Backspace, true); }, 0},
  };
  for (const Row& row : rows) {
    row.events();
    in.beginFrame();
    EXPECT_EQ(in.keyPresses(Key::Backspace), row.presses) << row.what;
  }
}

TEST(Input, KeyAxesCombineArrowsAndLetters) {
  Input in;
  in.setKey(Key::D, true);
  in.setKey(Key::Down, true);
  in.beginFrame();
  EXPECT_EQ(in.axis("Horizontal"), 1);
  EXPECT_EQ(in.axis("Vertical"), -1);
  // D is still held, so right (+1) and left (-1) cancel to 0.
  in.setKey(Key::Left, true);
  in.beginFrame();
  EXPECT_EQ(in.axis("Horizontal"), 0);
}

TEST(Input, TouchesMoveThroughTheirPhasesById) {
  Input in;
  auto phases = [&] {
    std::string s;
    for (const Touch& t : in.touches()) {
      // The phase value indexes this array, so the names must stay in the order of the enum's
      // values.
      const char* names[] = {"Began", "Moved", "Stationary", "Ended"};
      s += std::to_string(t.id) + ":" + names[t.phase] + " ";
    }
    return s;
  };
  in.setTouch(3, {10, 10}, true);
  in.beginFrame();
  EXPECT_EQ(phases(), "3:Began ");
  in.setTouch(7, {50, 50}, true);
  in.beginFrame();
  EXPECT_EQ(phases(), "3:Stationary 7:Began ");
  // The delta is measured from the touch's position in the previous frame: 12 - 10 = 2 across, 0
  // down.
  in.setTouch(3, {12, 10}, true);
  in.beginFrame();
  EXPECT_EQ(phases(), "3:Moved 7:Stationary ");
  EXPECT_EQ(in.touches()[0].deltaPosition, Vec2(2, 0));
  EXPECT_EQ(in.touches()[0].position, Vec2(12, 10));
  // A lifted touch stays in the list for one frame as Ended and is dropped by the next
  // beginFrame().
  in.setTouch(3, {12, 10}, false);
  in.beginFrame();
  EXPECT_EQ(phases(), "3:Ended 7:Stationary ");
  in.beginFrame();
  EXPECT_EQ(phases(), "7:Stationary ");
  // A tap shorter than a frame is still seen: Began, then Ended.
  in.setTouch(9, {1, 1}, true);
  // Unlike a tapped key, which shows both edges in one frame, a touch has a single phase per
  // frame, so its Ended is held back until the next one.
  in.setTouch(9, {1, 1}, false);
  in.beginFrame();
  EXPECT_EQ(phases(), "7:Stationary 9:Began ");
  in.beginFrame();
  EXPECT_EQ(phases(), "7:Stationary 9:Ended ");
}

TEST(Input, TheGameComputesEdgesAfterSystemsFeedTheFrame) {
  // A window system feeds events in beforeFrame(); behaviours see them in the same frame.
  Scene s;
  struct Window : System {
    Input* input;
    void beforeFrame() override { input->setKey(Key::Space, true); }
  };
  // The pointer is filled in after the system is added, which is early enough because
  // beforeFrame() first runs in s.frame().
  s.game.addSystem(std::make_unique<Window>()).input = &s.game.input();
  struct Reader : Behaviour {
    std::vector<bool> downs;
    void update() override { downs.push_back(game().input().keyDown(Key::Space)); }
  };
  Reader& r = s.object("r").addComponent<Reader>();
  // The system sends the press in both frames, but in the second the key is already held, so
  // keyDown() is true only once. Were edges computed before beforeFrame(), the first update would
  // read false.
  s.frame(2);
  EXPECT_EQ(r.downs, (std::vector<bool>{true, false}));
}

TEST(Input, TypedTextIsKeptForOneFrame) {
  Input in;
  in.addText("olá");
  // A second call in the same frame appends to the text and does not replace it.
  in.addText("!");
  in.beginFrame();
  EXPECT_EQ(in.text(), "olá!");
  in.beginFrame();
  EXPECT_EQ(in.text(), "");
}

}  // namespace
}  // namespace rl::test
