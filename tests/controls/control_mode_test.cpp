// The control mode: what each mode shows, the stored "jm" preference, the
// mode of the next ride, and controls that start before the local bike exists.
#include <algorithm>

#include "tests/controls/controls_world.h"

namespace rl::test {
namespace {

// Asks for the state in the hierarchy, so a widget whose own object is active but whose parent is
// hidden counts as not shown.
bool shown(const Component* c) { return c->gameObject().activeInHierarchy(); }

// The members are filled by position, in visibility() and in the two constants below. They are all
// bool, so a changed order would still compile and compare the wrong widgets; change all three
// places together.
struct Visibility {
  bool joystick, left, right, wheelie, forward, backward, wheelie1;
};

Visibility visibility(const ControlsWorld& w) {
  return {shown(w.joystick), shown(w.left),     shown(w.right),   shown(w.wheelie),
          shown(w.forward),  shown(w.backward), shown(w.wheelie1)};
}

// Uses EXPECT for each widget, so one run names every widget that is wrong, not just the first.
void expectVisibility(const ControlsWorld& w, Visibility want, const char* what) {
  Visibility got = visibility(w);
  EXPECT_EQ(got.joystick, want.joystick) << what << ": joystick";
  EXPECT_EQ(got.left, want.left) << what << ": left";
  EXPECT_EQ(got.right, want.right) << what << ": right";
  EXPECT_EQ(got.wheelie, want.wheelie) << what << ": wheelie";
  EXPECT_EQ(got.forward, want.forward) << what << ": forward";
  EXPECT_EQ(got.backward, want.backward) << what << ": backward";
  EXPECT_EQ(got.wheelie1, want.wheelie1) << what << ": throttle-wheelie";
}

// The modes differ in four widgets: the joystick on one side, left, right and wheelie on the
// other. Throttle, brake and throttle-wheelie show in both.
constexpr Visibility kJoystickMode{true, false, false, false, true, true, true};
constexpr Visibility kButtonMode{false, true, true, true, true, true, true};

// The modes store 0 and 1, so the fallback -7 means that nothing was stored and cannot pass for
// button mode.
int storedMode(ControlsWorld& w) { return prefsOf(w.game).getInt("jm", -7); }

TEST(ControlModeTest, ANewPlayerRidesInJoystickMode) {
  ControlsWorld world;
  EXPECT_TRUE(world.controls->isJoystick);
  expectVisibility(world, kJoystickMode, "first ride");
  EXPECT_EQ(storedMode(world), 1) << "applying the mode stores it";
}

TEST(ControlModeTest, SwitchingShowsTheRightWidgetsAndStoresTheMode) {
  ControlsWorld world;
  world.buttonMode();
  EXPECT_FALSE(world.controls->isJoystick);
  expectVisibility(world, kButtonMode, "button mode");
  EXPECT_EQ(storedMode(world), 0);

  world.joystickMode();
  expectVisibility(world, kJoystickMode, "back to joystick mode");
  EXPECT_EQ(storedMode(world), 1);
  world.pushJoystick(0, {0, -80});
  world.frame();
  EXPECT_TRUE(world.moto->wheelieInput) << "the joystick pulled down asks for a wheelie";

  world.input.release(0);
  world.buttonMode();
  expectVisibility(world, kButtonMode, "button mode again");
  world.frame();
  // The wheelie asked for by the pulled joystick must not outlive the switch. Checking for false
  // here also makes the later true the work of the button alone.
  EXPECT_FALSE(world.moto->wheelieInput);
  world.input.press(widgetOf(world.wheelie), 0);
  world.frame();
  EXPECT_TRUE(world.moto->wheelieInput) << "the restored wheelie button works";
  EXPECT_EQ(world.moto->rawCustomAccelerationAxis.value(), 0) << "the wheelie button alone does not drive";
}

// The shared store is the one thing handed from ride to ride. The first world is destroyed before
// the second is built, while the third is built with the second still alive, so the mode has to be
// stored on switching and not on leaving.
TEST(ControlModeTest, TheModeChosenNowIsTheModeOfTheNextRide) {
  auto store = std::make_shared<PreferenceStore>(PreferenceStore::inMemory());
  {
    ControlsWorld ride(store);
    ride.buttonMode();
  }
  ControlsWorld next(store);
  EXPECT_FALSE(next.controls->isJoystick);
  expectVisibility(next, kButtonMode, "next ride");

  next.joystickMode();
  ControlsWorld third(store);
  EXPECT_TRUE(third.controls->isJoystick);
}

TEST(ControlModeTest, ControlsStartingBeforeTheLocalBikeApplyNoMode) {
  // The screen alone, with a controls component on an object that is no bike:
  // no local bike exists, so nothing is shown, hidden or stored.
  Game game(GameConfig{.logToFile = false, .name = "controls-test"});
  game.log().setEcho(false);
  game.addSystem(std::make_unique<UiSystem>(game));
  buildPlayScreen(game);
  prefsOf(game).setInt("jm", 0);
  GameObject& holder = game.create("holder");
  MobileController0& controls = holder.addComponent<MobileController0>();
  game.frame(kFrame);
  EXPECT_FALSE(controls.isJoystick);
  EXPECT_EQ(controls.motoController.get(), nullptr);
  EXPECT_NE(controls.joystick.get(), nullptr) << "the scene's joystick is still found";
  // Joystick and left button are visible together, which neither mode allows: button mode would
  // have hidden the first, joystick mode the second. So no mode was applied, although a 0 was
  // stored.
  EXPECT_TRUE(controls.joystick->gameObject().activeInHierarchy()) << "widgets keep their built visibility";
  EXPECT_TRUE(controls.left->gameObject().activeInHierarchy());
  EXPECT_EQ(prefsOf(game).getInt("jm", -7), 0);
}

TEST(ControlModeTest, TheStartLineDescribesTheAuthoredJoystick) {
  ControlsWorld world;
  // Capture starts after the world's own controls have started, so the line found below comes from
  // the second component, which starts in the next frame. The match is on the whole line, leading
  // space included.
  world.game.log().setCapture(true);
  GameObject& holder = world.game.create("holder");
  holder.addComponent<MobileController0>();
  world.frame();
  const std::vector<std::string> lines = world.game.log().captured();
  EXPECT_NE(std::find(lines.begin(), lines.end(), " nadaaaa"), lines.end());
}

}  // namespace
}  // namespace rl::test
