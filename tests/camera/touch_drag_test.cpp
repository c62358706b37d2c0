/*
 * Feeds made-up touches and pointer events into a running Game and checks how far the orbit rig
 * turns. A touch reaches the rig through DragCamera, which finds it by way of the WorkshopOrbitRig
 * in the game's context. A press reaches it through TouchField, whose per-frame TouchDist
 * Cinetouch reads. Input has to be set before the frame() that should see it, since the results
 * are checked after that frame.
 */
#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/orbit/orbit_rig.h"
#include "engine/ui/pointer_event.h"
#include "game/camera/cinetouch.h"
#include "game/camera/drag_camera.h"
#include "game/camera/touch_field.h"
#include "game/camera/workshop_orbit_rig.h"

namespace rl {
namespace {

// Every frame is longer than one physics step, so each runs at least one
// DragCamera step; the extra steps read the same touch and add nothing.
constexpr float kFrame = 0.025f;

// Members are built in the order they are declared, so game must stay first: the rig and the drag
// camera are created inside it.
struct WorkshopDrag : ::testing::Test {
  Game game{GameConfig{.logToFile = false, .name = "workshop-drag"}};
  GameObject& rigObject = game.create("OrbitRig1");
  OrbitRig& rig = rigObject.addComponent<OrbitRig>();
  DragCamera& drag = game.create("drag").addComponent<DragCamera>();

  WorkshopDrag() {
    game.input().setScreenSize({900, 600});  // middle third: 300 … 600
    game.context().get<WorkshopOrbitRig>().orbitRigCam = rig;
    game.frame(kFrame);  // behaviours start before their first physics step
  }
  void touchAt(float x) {
    game.input().setTouch(0, {x, 300}, true);
    game.frame(kFrame);
  }
  void lift() {
    game.input().setTouch(0, {0, 0}, false);
    game.frame(kFrame);  // the touch's ended frame
    game.frame(kFrame);
  }
};

// The table is one continuous drag, so each heading builds on the row before. A pixel turns the
// rig 0.3 degrees: 400 to 450 gives 15. At 250 and 700 nothing turns and lastX stays 450, so
// coming back at 500 counts 50 px and gives 30.
TEST_F(WorkshopDrag, OnlyTheMiddleThirdTurnsAndLeavingItKeepsTheLastCountedPosition) {
  struct Step {
    const char* what;
    float x;
    float heading;  // rig heading afterwards
    std::optional<float> lastX;
  } steps[] = {
      {"first touch only remembers", 400, 0, 400},
      {"drag right 50 px", 450, 15, 450},
      {"out to the left third", 250, 15, 450},
      {"out to the right third", 700, 15, 450},
      {"back in: counted from 450", 500, 30, 500},
      {"drag left 100 px", 400, 0, 400},
      {"on the lower edge of the third", 300, -30, 300},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    touchAt(s.x);
    EXPECT_NEAR(rig.xAxis.value, s.heading, 1e-3f);
    EXPECT_EQ(drag.lastX, s.lastX);
  }
}

TEST_F(WorkshopDrag, LiftingEveryFingerForgetsTheLastPosition) {
  touchAt(400);
  touchAt(420);
  EXPECT_NEAR(rig.xAxis.value, 6, 1e-3f);
  lift();
  EXPECT_FALSE(drag.lastX.has_value());
  touchAt(500);  // a new drag starts here, no jump from 420
  EXPECT_NEAR(rig.xAxis.value, 6, 1e-3f);
}

// For a width of 1000 the third is 333.33, cut to 333, and both bounds count as inside: 333 and
// 666 pass, 332 and 667 do not.
TEST(DragCameraThird, BoundsAreTheThirdRoundedTowardsZero) {
  struct Case {
    float x, width;
    bool inside;
  } cases[] = {
      {332, 1000, false}, {333, 1000, true}, {666, 1000, true}, {667, 1000, false},
      {0, 1000, false}, {1000, 1000, false},
      {0, 2, true},  // a screen too narrow for thirds counts only x = 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(DragCamera::inMiddleThird(c.x, c.width), c.inside);
  }
}

struct TouchArea : ::testing::Test {
  Game game{GameConfig{.logToFile = false, .name = "touch-field"}};
  TouchField& field = game.create("area").addComponent<TouchField>();

  void frame() { game.frame(1.f / 60); }
};

// Screen y grows downwards, so moving from 200 to 180 reports +20. The distance covers one frame,
// which is why a second frame without motion reads zero.
TEST_F(TouchArea, ReportsTheMotionOfThePressingTouchUpTheScreenPositive) {
  game.input().setTouch(0, {100, 200}, true);
  frame();
  field.OnPointerDown(PointerEvent{.pointerId = 0, .position = {100, 200}});
  game.input().setTouch(0, {130, 180}, true);
  frame();
  EXPECT_EQ(field.TouchDist, (Vec2{30, 20}));
  frame();
  EXPECT_EQ(field.TouchDist, (Vec2{0, 0}));
  field.OnPointerUp(PointerEvent{.pointerId = 0, .position = {130, 180}});
  game.input().setTouch(0, {300, 300}, true);
  frame();
  EXPECT_EQ(field.TouchDist, (Vec2{0, 0}));
}

// No touch with id 2 exists, so the field measures the mouse from the press position: (50, 50) to
// (60, 40) gives (10, 10), and PointerOld moves along for the next frame.
TEST_F(TouchArea, APressWhoseTouchHasEndedFollowsTheMouse) {
  field.OnPointerDown(PointerEvent{.pointerId = 2, .position = {50, 50}});
  game.input().setPointer({60, 40});
  frame();
  EXPECT_EQ(field.TouchDist, (Vec2{10, 10}));
  EXPECT_EQ(field.PointerOld, (Vec2{60, 40}));
}

// The single frame must both measure the drag and apply it. One pixel each way over 0.05 s adds 20
// to the x axis and 0.1 to the y axis, taking y from 0.2 to 0.3.
TEST_F(TouchArea, CinetouchTurnsTheRigByTheDrag) {
  OrbitRig& rig = game.create("rig").addComponent<OrbitRig>();
  Cinetouch& cine = game.create("cine").addComponent<Cinetouch>();
  cine.cineCam = rig;
  cine.touchField = field;
  rig.yAxis.value = 0.2f;
  field.OnPointerDown(PointerEvent{.pointerId = kMousePointerId, .position = {0, 100}});
  game.input().setPointer({1, 99});  // 1 px right, 1 px up
  game.frame(0.05f);
  EXPECT_NEAR(rig.xAxis.value, 1 * 200 * 2 * 0.05f, 1e-3f);
  EXPECT_NEAR(rig.yAxis.value, 0.2f + 1 * 2 * 0.05f, 1e-4f);
}

}  // namespace
}  // namespace rl
