/*
 * Adds the first touch's sideways movement to the rig's heading; the first counted touch only
 * records lastX, so the view does not jump.
 */
#include "game/camera/drag_camera.h"

#include "engine/core/game.h"
#include "game/camera/workshop_orbit_rig.h"

namespace rl {

bool DragCamera::inMiddleThird(float x, float width) {
  // A width of 1000 gives 333, so x from 333 to 666 counts.
  float third = static_cast<float>(static_cast<int>(width) / 3);
  return x >= third && x <= 2 * third;
}

void DragCamera::fixedUpdate() {
  const Input& input = game().input();
  if (input.touchCount() == 0) {
    lastX.reset();
    return;
  }
  float x = input.touches().front().position.x;
  if (!inMiddleThird(x, input.screenSize().x)) return;
  OrbitRig* rig = game().context().get<WorkshopOrbitRig>().orbitRigCam.get();
  if (lastX && rig) rig->xAxis.value += (x - *lastX) * kHeadingPerPixel;
  lastX = x;
}

}  // namespace rl
