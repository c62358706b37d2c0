#pragma once
// What a crash and a recovery do to the local player's cameras, for the crash
// sequences of the bike's crash status (owner copy only).
//
//   showRagdollCameras  the ragdoll's own camera shows; when the follow camera
//                       is the active one it follows the ragdoll root's first
//                       child, otherwise the bike's own camera is hidden
//   showBikeCameras     the follow camera follows the bike body again, or the
//                       bike's own camera shows again
// Neither changes which camera the switcher has chosen.
namespace rl {

class GameObject;

/// `bikeBody` carries the child "Canvas CAMERA" with the camera switcher.
void showRagdollCameras(GameObject& bikeBody, GameObject& ragdoll);
void showBikeCameras(GameObject& bikeBody);

}  // namespace rl
