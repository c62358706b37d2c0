/*
 * Forwards both crash camera changes to the rider camera functions, keeping no state here.
 */
#include "game/rider/crash/crash_camera.h"

#include "game/camera/rider_cameras.h"

namespace rl {

void watchRagdoll(GameObject& bikeBody, GameObject& ragdoll) { showRagdollCameras(bikeBody, ragdoll); }
void watchBike(GameObject& bikeBody) { showBikeCameras(bikeBody); }

}  // namespace rl
