#include "game/rider/crash/crash_camera.h"

namespace rl {

// The follow camera, the camera switcher and the ragdoll's camera holder are
// not part of the game yet; until they are, a crash leaves the cameras alone.
void watchRagdoll(GameObject& /*bikeBody*/, GameObject& /*ragdoll*/) {}
void watchBike(GameObject& /*bikeBody*/) {}

}  // namespace rl
