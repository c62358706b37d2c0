// The workshop camera turned with the mouse.
#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/orbit/orbit_rig.h"
#include "game/camera/workshop_mouse_orbit.h"
#include "game/camera/workshop_orbit_rig.h"

namespace rl {
namespace {

struct MouseOrbit : ::testing::Test {
  Game game{GameConfig{.logToFile = false, .name = "workshop-mouse"}};
  // Declared after `game` because its initialiser creates the object there.
  OrbitRig& rig = game.create("OrbitRig1").addComponent<OrbitRig>();

  MouseOrbit() {
    game.create("orbita").addComponent<WorkshopMouseOrbit>();
    // The rig goes into the context before the first frame runs, so it is already there when the
    // orbit component first updates.
    game.context().get<WorkshopOrbitRig>().orbitRigCam = rig;
    game.frame(0.02f);
  }
  void move(Vec2 pixels) {
    game.input().addPointerDelta(pixels);
    game.frame(0.02f);
  }
};

TEST_F(MouseOrbit, OnlyALookDragTurnsTheRigRoundAndUpOrDown) {
  move({100, 0});
  EXPECT_FLOAT_EQ(rig.xAxis.value, 0) << "moving the mouse alone turns nothing";

  game.input().setMouseButton(0, true);
  // The press gets a frame with no pointer movement, so the next move is wholly a drag: 50 pixels
  // * 0.3 = 15 degrees.
  game.frame(0.02f);
  move({50, 0});
  EXPECT_NEAR(rig.xAxis.value, 15, 1e-3f) << "0.3 degrees per pixel";
  move({0, 60});
  EXPECT_NEAR(rig.yAxis.value, 0.3f, 1e-4f) << "dragging up lowers the camera";
  move({0, -600});
  EXPECT_FLOAT_EQ(rig.yAxis.value, 1) << "no higher than the top ring";

  game.input().setMouseButton(0, false);
  game.frame(0.02f);
  move({50, 0});
  // Still 15 from the first drag; had the last 50 pixels counted, it would read 30.
  EXPECT_NEAR(rig.xAxis.value, 15, 1e-3f) << "released: nothing turns";
}

}  // namespace
}  // namespace rl
