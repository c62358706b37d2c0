// Pointer routing: the mouse and touches from the window, spare pointer ids,
// cancelling, and finding widgets by name.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/hold_button.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_router.h"
#include "tests/ui/ui_fixture.h"

namespace rl {
namespace {

using RoutingFixture = UiFixture;

// Puts presses, drags and releases into the UI and checks which widget hears of them. The first
// tests set raw mouse state on game.input(), which reaches the widgets only when a frame runs; the
// later ones go through the fixture's input helper, which presses and releases by pointer id with
// no frame between. Both routes end at the same widgets, so results are read from listener counts,
// pressedNow() and isHeld().
TEST_F(RoutingFixture, TheMouseFromTheWindowClicksButtons) {
  Button& play = widget<Button>("Jogar", {100, 100}, {200, 80});
  int clicks = 0;
  play.onClick.addListener([&] { ++clicks; });
  // The pointer is set in screen pixels with y down, while the widget is placed in canvas units
  // with y up. The button's canvas centre (200, 140) is therefore (200, 580) on screen, which
  // screenRect() works out.
  game.input().setPointer(play.screenRect().center());
  game.input().setMouseButton(0, true);
  game.frame(kFrame);
  game.frame(kFrame);
  EXPECT_TRUE(play.pressedNow());
  game.input().setMouseButton(0, false);
  game.frame(kFrame);
  game.frame(kFrame);
  EXPECT_EQ(clicks, 1);
}

// xdotool's click, and a quick tap of a real mouse, press and let go between two frames.
TEST_F(RoutingFixture, AClickQuickerThanAFrameStillClicks) {
  Button& camera = widget<Button>("Câmera", {100, 100}, {200, 80});
  int clicks = 0;
  camera.onClick.addListener([&] { ++clicks; });
  game.input().setPointer(camera.screenRect().center());
  game.input().setMouseButton(0, true);
  // Both changes come before any frame, so the button is already up when the UI first looks.
  // Reading only the current state would miss this click.
  game.input().setMouseButton(0, false);
  game.frame(kFrame);
  game.frame(kFrame);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ui.router().isDown(kMousePointerId));
}

TEST_F(RoutingFixture, OnlyADragFromFreeScreenSpaceMovesTheLookAxes) {
  struct Case {
    const char* what;
    bool pressOnWidget;
    bool turns;
  };
  const Case cases[] = {
      {"dragging from free screen space turns the view", false, true},
      {"dragging from a button (or off it) turns nothing", true, false},
  };
  Button& camera = widget<Button>("Câmera", {1000, 600}, {200, 80});
  for (const Case& c : cases) {
    // The button covers screen x 1000 to 1200 and y 40 to 120, so (400, 400) is clear of it.
    Vec2 press = c.pressOnWidget ? camera.screenRect().center() : Vec2{400, 400};
    game.input().setPointer(press);
    game.input().setMouseButton(0, true);
    game.frame(kFrame);
    float turned = 0;
    for (int i = 0; i < 5; ++i) {
      // Position and movement are fed separately and must agree: from 400, x goes to 380 and on to
      // 300, with a delta of -20 each time.
      game.input().setPointer(press - Vec2{20.f * (i + 1), 0});
      game.input().addPointerDelta({-20, 0});
      game.frame(kFrame);
      turned += game.input().axis("Mouse X");
    }
    // Without this release the next case would carry on the old drag instead of starting a new
    // press.
    game.input().setMouseButton(0, false);
    game.frame(kFrame);
    if (c.turns) EXPECT_LT(turned, 0) << c.what;
    else EXPECT_EQ(turned, 0) << c.what;
  }
}

TEST_F(RoutingFixture, ClickUsesAFingerOfItsOwnWhileOthersHold) {
  HoldButton& gas = widget<HoldButton>("Acelerar", {1000, 40}, {200, 200});
  Button& siren = widget<Button>("Sirene", {600, 40}, {120, 120});
  int clicks = 0;
  siren.onClick.addListener([&] { ++clicks; });
  input.press(gas, 0);
  // click() is given no pointer id. Were it to reuse 0, it would disturb the finger holding gas.
  input.click(siren);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(gas.isHeld());
}

TEST_F(RoutingFixture, CancelAllReleasesEveryPointerWithoutClicks) {
  HoldButton& gas = widget<HoldButton>("Acelerar", {1000, 40}, {200, 200});
  Button& play = widget<Button>("Jogar", {100, 100}, {200, 80});
  int clicks = 0;
  play.onClick.addListener([&] { ++clicks; });
  input.press(gas, 0);
  input.press(play, 1);
  // A release over play would count as a click; a cancel must end the press without one.
  ui.router().cancelAll();
  EXPECT_FALSE(gas.isHeld());
  EXPECT_FALSE(play.pressedNow());
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(ui.router().isDown(0));
}

TEST_F(RoutingFixture, ADestroyedTargetGetsNothingMore) {
  Button& play = widget<Button>("Jogar", {100, 100}, {200, 80});
  int ups = 0;
  play.onPointerUp.addListener([&](const PointerEvent&) { ++ups; });
  input.press(play, 0);
  game.destroy(play.gameObject());
  // The frame lets the destruction finish while pointer 0 is still down, so the release comes with
  // its target gone.
  game.frame(kFrame);
  input.release(0);
  EXPECT_EQ(ups, 0);
}

TEST_F(RoutingFixture, AnyElementWithPointerListenersTakesPresses) {
  Image& panel = widget<Image>("Painel", {100, 100}, {200, 200});
  int downs = 0, ups = 0;
  panel.onPointerDown.addListener([&](const PointerEvent& e) {
    ++downs;
    EXPECT_EQ(e.pointerId, 3);
  });
  panel.onPointerUp.addListener([&](const PointerEvent&) { ++ups; });
  input.press(panel, 3);
  input.release(3);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
}

TEST_F(RoutingFixture, WidgetsAreFoundByNameOrPath) {
  Button& a = widget<Button>("Jogar", {100, 100}, {200, 80});
  EXPECT_EQ(input.find<Button>("Jogar"), &a);
  EXPECT_EQ(input.find<Button>("Canvas/Jogar"), &a);
  // The type must match as well as the name: "Jogar" exists but carries no HoldButton.
  EXPECT_EQ(input.find<HoldButton>("Jogar"), nullptr);
  EXPECT_EQ(input.find<Button>("Sair"), nullptr);
}

}  // namespace
}  // namespace rl
