/*
 * Swaps the orbit rig's object and the main camera's component, aiming the rig before it is shown.
 */
#include "game/camera/workshop_view.h"

#include "engine/core/game.h"
#include "engine/render/camera.h"
#include "game/camera/workshop_orbit_rig.h"

namespace rl {

void showWorkshopView(Game& game, bool inside, float bikeHeading) {
  if (OrbitRig* rig = game.context().get<WorkshopOrbitRig>().orbitRigCam.get()) {
    if (inside) {
      // A bike heading of 90 starts the rig at 210 degrees, halfway between its rings.
      rig->xAxis.value = bikeHeading + kWorkshopViewHeading;
      rig->yAxis.value = 0.5f;
    }
    rig->gameObject().setActive(inside);
    if (inside) rig->place();
  }
  if (GameObject* main = game.findWithTag(Camera::kMainCameraTag))
    if (Camera* camera = main->getComponent<Camera>()) camera->setEnabled(!inside);
}

}  // namespace rl
