/*
 * Builds a switched-off camera as a child of the ragdoll root, so it moves with the root.
 */
#include "game/camera/camera_holder.h"

#include "engine/core/game.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"

namespace rl {

CameraHolder& addRagdollCamera(Game& game, GameObject& ragdollRoot, Vec3 localPosition) {
  GameObject& camera = game.create("Ragdoll Camera", &ragdollRoot.transform());
  camera.transform().setLocalPosition(localPosition);
  // The root is the parent's origin, so the negated offset points at it: (0, 2.5, -4) looks along
  // (0, -2.5, 4).
  camera.transform().setLocalRotation(Quat::lookRotation(-localPosition));
  camera.addComponent<Camera>();
  camera.setActive(false);
  CameraHolder& holder = ragdollRoot.addComponent<CameraHolder>();
  holder.camera = camera;
  return holder;
}

}  // namespace rl
