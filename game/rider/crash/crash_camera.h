#pragma once
// What the crash does to the local player's cameras.
//
// Down, the follow camera (when it is the active one) follows the ragdoll, or
// the bike's own second camera is hidden, and the ragdoll's camera shows.
// Back on the bike, the same camera as before the crash is in use again: the
// switcher's choice is never changed here.
namespace rl {

class GameObject;

/// `bikeBody` carries the "Canvas CAMERA" child with the camera switcher.
void watchRagdoll(GameObject& bikeBody, GameObject& ragdoll);
void watchBike(GameObject& bikeBody);

}  // namespace rl
