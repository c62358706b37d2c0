// The floating joystick: where it appears, its outputs for finger offsets,
// and which finger it follows.
#include "engine/ui/joystick.h"

#include "engine/ui/rect_transform.h"
#include "tests/ui/ui_fixture.h"

namespace rl {
namespace {

struct JoystickFixture : UiFixture {
  Joystick& stick = makeStick();

  /// Usable over the left half of the screen, radius 100 canvas units.
  Joystick& makeStick() {
    Joystick& j = widget<Joystick>("Joystick", {}, {});
    RectTransform& r = j.rectTransform();
    r.anchorMin = {0, 0};
    r.anchorMax = {0.5f, 1};
    r.pivot = {0, 0};
    r.sizeDelta = {0, 0};
    j.radius = 100;
    return j;
  }
};

TEST_F(JoystickFixture, AppearsWhereTheFingerLandsAndVanishesWhenItLifts) {
  EXPECT_FALSE(stick.active());
  input.pointerDown(0, {200, 500});
  EXPECT_TRUE(stick.active());
  EXPECT_EQ(stick.center(), Vec2(200, 500));
  EXPECT_EQ(stick.direction(), Vec2(0, 0)) << "landing gives no output yet";
  input.pointerUp(0, {260, 500});
  EXPECT_FALSE(stick.active());
  EXPECT_EQ(stick.direction(), Vec2(0, 0));
}

TEST_F(JoystickFixture, OutputsFollowTheFingersOffsetFromWhereItLanded) {
  struct Case {
    Vec2 offset;  // screen pixels, y down
    float horizontal, vertical;
  } cases[] = {
      {{50, 0}, 0.5f, 0},               // half a radius right
      {{-100, 0}, -1, 0},               // a full radius left
      {{0, -50}, 0, 0.5f},              // up the screen is positive
      {{0, 80}, 0, -0.8f},              // pulled down: negative (a wheelie below -0.5)
      {{60, -80}, 0.6f, 0.8f},          // exactly on the unit circle
      {{300, 0}, 1, 0},                 // beyond the radius: limited to 1
      {{-200, 200}, -0.70711f, -0.70711f},  // limited along the diagonal
  };
  for (const Case& c : cases) {
    Vec2 landing{300, 400};
    input.pointerDown(0, landing);
    input.pointerMove(0, landing + c.offset);
    EXPECT_NEAR(stick.horizontal(), c.horizontal, 1e-4f) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(stick.vertical(), c.vertical, 1e-4f) << c.offset.x << "," << c.offset.y;
    EXPECT_LE(stick.direction().length(), 1.0001f);
    input.pointerUp(0);
  }
}

TEST_F(JoystickFixture, FollowsTheFirstFingerOnlyAndKeepsItOutsideItsArea) {
  input.pointerDown(0, {300, 400});
  input.pointerDown(1, {100, 200});  // a second finger in the area
  input.pointerMove(1, {0, 200});
  EXPECT_EQ(stick.center(), Vec2(300, 400));
  EXPECT_EQ(stick.direction(), Vec2(0, 0));
  input.pointerUp(1);
  EXPECT_TRUE(stick.active()) << "the second finger's lift does not end the first's hold";

  input.pointerMove(0, {900, 400});  // far into the right half: still steering
  EXPECT_FLOAT_EQ(stick.horizontal(), 1);
  input.pointerUp(0);
  EXPECT_FALSE(stick.active());
}

TEST_F(JoystickFixture, APressOutsideItsAreaDoesNotBringItUp) {
  input.pointerDown(0, {1000, 400});
  EXPECT_FALSE(stick.active());
}

TEST_F(JoystickFixture, RadiusScalesWithTheScreen) {
  game.input().setScreenSize({2560, 1440});  // two pixels per canvas unit
  input.pointerDown(0, {600, 800});
  input.pointerMove(0, {700, 800});
  EXPECT_NEAR(stick.horizontal(), 0.5f, 1e-5f);
}

TEST_F(JoystickFixture, DeadZoneAndAxisOptions) {
  stick.deadZone = 0.2f;
  input.pointerDown(0, {300, 400});
  input.pointerMove(0, {315, 400});
  EXPECT_EQ(stick.horizontal(), 0) << "0.15 is inside the dead zone";
  input.pointerMove(0, {330, 400});
  EXPECT_NEAR(stick.horizontal(), 0.3f, 1e-5f);
  input.pointerUp(0);

  stick.axes = Joystick::Axes::HorizontalOnly;
  input.pointerDown(0, {300, 400});
  input.pointerMove(0, {350, 300});
  EXPECT_NEAR(stick.horizontal(), 0.5f, 1e-5f);
  EXPECT_EQ(stick.vertical(), 0);
}

TEST_F(JoystickFixture, HidingItLetsGo) {
  input.pointerDown(0, {300, 400});
  input.pointerMove(0, {350, 400});
  stick.gameObject().setActive(false);
  EXPECT_FALSE(stick.active());
  EXPECT_EQ(stick.direction(), Vec2(0, 0));
}

}  // namespace
}  // namespace rl
