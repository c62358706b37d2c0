// Window events into the game, fed as made-up SDL events (no display needed).
#include <gtest/gtest.h>

#include <SDL_events.h>

#include <cstring>

#include "engine/core/game.h"
#include "engine/window/event_router.h"
#include "engine/window/gamepad.h"

namespace rl {
namespace {

// A high-DPI window: 640 x 360 points drawn at 1280 x 720 pixels.
struct WindowEvents : ::testing::Test {
  // Declared first because `pad` is looked up in this game's context and the router is built from
  // both. Reordering these members would use them before they exist.
  Game game{GameConfig{.logToFile = false}};
  Gamepad& pad = game.context().get<Gamepad>();
  EventRouter router{game, pad};

  // Two pixels to a point on both axes, which is the factor behind the mouse positions expected
  // below.
  void SetUp() override { router.setSizes({640, 360}, {1280, 720}); }
  // Returns what the event asks of the window's owner, such as a fullscreen toggle. Effects on the
  // input are read after the next frame().
  WindowRequest send(SDL_Event e) { return router.handle(e); }
  void frame() { game.frame(1.f / 60); }

  // SDL repeats the key-down event while a key is held and marks the copies with `repeat`.
  static SDL_Event key(SDL_Scancode s, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = s;
    e.key.repeat = repeat;
    return e;
  }
  // The position is in window points, as SDL reports it, not in pixels. `which` names the mouse
  // the event came from.
  static SDL_Event mouseButton(uint8_t button, bool down, int x, int y, uint32_t which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x, e.button.y = y;
    e.button.which = which;
    return e;
  }
  // SDL gives finger positions as fractions of the window, 0 to 1, unlike the mouse's points.
  static SDL_Event finger(uint32_t type, int64_t id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
  }
  static SDL_Event window(uint8_t event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  }
};

TEST_F(WindowEvents, ScreenSizeIsTheDrawableInPixels) {
  EXPECT_EQ(game.input().screenSize(), (Vec2{1280, 720}));
}

TEST_F(WindowEvents, KeysReachInputAndF11AsksForFullscreenOnce) {
  send(key(SDL_SCANCODE_W, true));
  send(key(SDL_SCANCODE_RSHIFT, true));
  // The request comes back from the call itself, before any frame runs. The held key's repeat must
  // not ask again, or fullscreen would flicker on and off.
  EXPECT_TRUE(send(key(SDL_SCANCODE_F11, true)).toggleFullscreen);
  EXPECT_FALSE(send(key(SDL_SCANCODE_F11, true, /*repeat*/ true)).toggleFullscreen);
  send(key(SDL_SCANCODE_AC_BACK, true));  // Android's back button
  frame();
  EXPECT_TRUE(game.input().keyDown(Key::W));
  // The right shift was pressed: it reads as the engine's LeftShift.
  EXPECT_TRUE(game.input().key(Key::LeftShift));
  EXPECT_TRUE(game.input().key(Key::F11));
  EXPECT_TRUE(game.input().keyDown(Key::Escape));
  send(key(SDL_SCANCODE_W, false));
  frame();
  EXPECT_TRUE(game.input().keyUp(Key::W));
}

// SDL's scancodes run from 1 to 9 and put 0 after them, so plain counting up from SDL_SCANCODE_0
// would go wrong. Both ends of the row are pressed, and a digit left alone must stay up.
TEST_F(WindowEvents, DigitRowMapsInOrder) {
  send(key(SDL_SCANCODE_0, true));
  send(key(SDL_SCANCODE_1, true));
  send(key(SDL_SCANCODE_9, true));
  frame();
  EXPECT_TRUE(game.input().key(Key::Num0));
  EXPECT_TRUE(game.input().key(Key::Num1));
  EXPECT_TRUE(game.input().key(Key::Num9));
  EXPECT_FALSE(game.input().key(Key::Num2));
}

TEST_F(WindowEvents, MouseIsScaledToPixelsAndMotionIsUpPositive) {
  send(mouseButton(SDL_BUTTON_RIGHT, true, 100, 50));
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 110, move.motion.y = 40;
  move.motion.xrel = 10, move.motion.yrel = -10;  // up the screen
  send(move);
  frame();
  EXPECT_TRUE(game.input().mouseButtonDown(1)) << "SDL's right button is the engine's button 1";
  // The motion's 110, 40 in points, doubled. It is the latest position that counts, not the 100,
  // 50 of the press, and y still runs down from the top.
  EXPECT_EQ(game.input().pointerPosition(), (Vec2{220, 80}));
  // Only the motion is flipped: SDL's y grows downwards, so a yrel of -10 has to come out
  // positive.
  EXPECT_GT(game.input().axis("Mouse Y"), 0);
  EXPECT_GT(game.input().axis("Mouse X"), 0);
}

TEST_F(WindowEvents, FingersAreTouchesAndTheirMadeUpMouseEventsAreDropped) {
  send(finger(SDL_FINGERDOWN, 11, 0.25f, 0.5f));
  send(finger(SDL_FINGERDOWN, 12, 0.75f, 0.5f));
  // The mouse press SDL makes up for finger 11, at the same spot: 0.25 of 640 is 160 and 0.5 of
  // 360 is 180. Its SDL_TOUCH_MOUSEID is what tells it from a real click; let through, one tap
  // would count twice.
  send(mouseButton(SDL_BUTTON_LEFT, true, 160, 180, SDL_TOUCH_MOUSEID));
  frame();
  ASSERT_EQ(game.input().touchCount(), 2);
  // Fractions of the drawable: 0.25 of 1280 is 320, and 0.5 of 720 is 360.
  EXPECT_EQ(game.input().touches()[0].position, (Vec2{320, 360}));
  EXPECT_EQ(game.input().touches()[1].position, (Vec2{960, 360}));
  EXPECT_FALSE(game.input().mouseButton(0));
  send(finger(SDL_FINGERUP, 11, 0.25f, 0.5f));
  frame();
  // A lifted finger is still listed in the frame after its release, so that game code can see it
  // end.
  EXPECT_EQ(game.input().touches()[0].phase, Touch::Ended);
  EXPECT_NE(game.input().touches()[1].phase, Touch::Ended);
}

TEST_F(WindowEvents, TypedTextReachesInput) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Five bytes in UTF-8 plus the terminator, well within the event's fixed text buffer.
  std::strcpy(e.text.text, "ção");
  send(e);
  frame();
  EXPECT_EQ(game.input().text(), "ção");
}

// Records the notifications a behaviour receives.
struct AppStateRecorder : Behaviour {
  std::vector<std::string> calls;
  void onApplicationFocus(bool f) override { calls.push_back(f ? "focus" : "blur"); }
  void onApplicationPause(bool p) override { calls.push_back(p ? "pause" : "resume"); }
};

TEST_F(WindowEvents, FocusAndBackgroundReachBehavioursOncePerChange) {
  // One frame runs with the behaviour in place before the first event. None runs afterwards, so
  // the calls must be made while the events are being handled.
  auto& rec = game.create("rec").addComponent<AppStateRecorder>();
  frame();
  send(window(SDL_WINDOWEVENT_FOCUS_LOST));
  send(window(SDL_WINDOWEVENT_FOCUS_LOST));
  send(window(SDL_WINDOWEVENT_MINIMIZED));
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  // Already paused by the minimizing, so this adds no second "pause". The single restore below
  // then brings a single "resume".
  send(background);
  send(window(SDL_WINDOWEVENT_RESTORED));
  send(window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

TEST_F(WindowEvents, ClosingTheWindowQuits) {
  EXPECT_FALSE(game.quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  send(quit);
  EXPECT_TRUE(game.quitRequested());
}

TEST_F(WindowEvents, OnlyTheChosenControllerMovesTheGamepad) {
  // Axis and button events carry a controller's id in `which`; those with another id are ignored.
  router.setController(4);
  // Set by hand, as no device is plugged in.
  pad.setConnected(true);
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.which = 4;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  axis.caxis.value = -32767;  // stick pushed up
  send(axis);
  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.which = 4;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  send(button);
  button.cbutton.which = 5;  // another pad
  button.cbutton.button = SDL_CONTROLLER_BUTTON_B;
  send(button);
  // Called directly in place of a game frame, to turn the button press into this frame's edge.
  pad.beginFrame();
  EXPECT_FLOAT_EQ(pad.axis(GamepadAxis::LeftY), 1) << "up is +1";
  EXPECT_TRUE(pad.buttonDown(GamepadButton::South));
  EXPECT_FALSE(pad.button(GamepadButton::East));

  SDL_Event added{};
  added.type = SDL_CONTROLLERDEVICEADDED;
  // For an added device SDL's `which` is a device index, not the id that axis and button events
  // carry. It is handed back in the request.
  added.cdevice.which = 2;
  EXPECT_EQ(send(added).controllerAdded, 2);
}

struct DeadZoneCase {
  float raw, read;
};

class WindowGamepadDeadZone : public ::testing::TestWithParam<DeadZoneCase> {};

TEST_P(WindowGamepadDeadZone, SmallDeflectionsReadZeroAndTheRestIsStretched) {
  Gamepad pad;
  pad.setConnected(true);
  pad.setAxis(GamepadAxis::RightX, GetParam().raw);
  // Read without a beginFrame(): an axis has no edges and shows its value at once.
  EXPECT_NEAR(pad.axis(GamepadAxis::RightX), GetParam().read, 1e-5);
}

// The pairs fit a dead zone of 0.15 with the rest stretched to full range: 0.575 gives (0.575 -
// 0.15) / 0.85 = 0.5. The sign is kept, and a raw 3 is held at 1.
INSTANTIATE_TEST_SUITE_P(Values, WindowGamepadDeadZone,
                         ::testing::Values(DeadZoneCase{0.1f, 0}, DeadZoneCase{-0.149f, 0},
                                           DeadZoneCase{0.575f, 0.5f}, DeadZoneCase{-1, -1},
                                           DeadZoneCase{3, 1}));

TEST(WindowGamepad, EdgesLastOneFrameAndUnplugReleasesEverything) {
  Gamepad pad;
  pad.setConnected(true);
  pad.setButton(GamepadButton::Start, true);
  pad.setAxis(GamepadAxis::LeftTrigger, 0.8f);
  pad.beginFrame();
  EXPECT_TRUE(pad.buttonDown(GamepadButton::Start));
  // No change since the last call, so the press is no longer an edge though the button is still
  // held.
  pad.beginFrame();
  EXPECT_FALSE(pad.buttonDown(GamepadButton::Start));
  EXPECT_TRUE(pad.button(GamepadButton::Start));
  // Nobody let go of the button or the trigger. Unplugging has to release them, and the release is
  // seen as an ordinary button-up in the next frame.
  pad.setConnected(false);
  pad.beginFrame();
  EXPECT_TRUE(pad.buttonUp(GamepadButton::Start));
  EXPECT_FALSE(pad.button(GamepadButton::Start));
  EXPECT_EQ(pad.axis(GamepadAxis::LeftTrigger), 0);
}

}  // namespace
}  // namespace rl
