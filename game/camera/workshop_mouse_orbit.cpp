#include "game/camera/workshop_mouse_orbit.h"

#include "engine/core/game.h"
#include "game/camera/workshop_orbit_rig.h"

namespace rl {

void WorkshopMouseOrbit::update() {
  const Input& input = game().input();
  OrbitRig* rig = game().context().get<WorkshopOrbitRig>().orbitRigCam.get();
  if (!rig || !input.lookDragging()) return;
  rig->xAxis.value += input.axis("Mouse X") * kHeadingPerUnit;
  // Dragging up (+Y) lowers the camera: the bike is pulled up the screen.
  rig->yAxis.value -= input.axis("Mouse Y") * kVerticalPerUnit;
}

}  // namespace rl
