/*
 * Moves the local player's view between bike and ragdoll. Both entry points go through the bike's
 * camera canvas to its switcher, then branch on isCamera1Active: one branch retargets the follow
 * camera, the other shows or hides the bike's own camera. A bike without a switcher keeps its
 * cameras as they are.
 */
#include "game/camera/rider_cameras.h"

#include "engine/core/game.h"
#include "game/camera/camera_holder.h"
#include "game/camera/moto_camera.h"
#include "game/camera/play_camera.h"
#include "game/camera/trocar_camera.h"

namespace rl {

namespace {

TrocarCamera* switcherOf(GameObject& bikeBody) {
  Transform* canvas = bikeBody.transform().find(kCameraCanvasName);
  return canvas ? canvas->gameObject().getComponent<TrocarCamera>() : nullptr;
}

MotoCamera* followCameraOf(const TrocarCamera& switcher) {
  return switcher.camera1 ? switcher.camera1->gameObject().getComponent<MotoCamera>() : nullptr;
}

void showSecondCamera(TrocarCamera& switcher, bool shown) {
  if (switcher.camera2) switcher.camera2->gameObject().setActive(shown);
}

}  // namespace

void showRagdollCameras(GameObject& bikeBody, GameObject& ragdoll) {
  // Runs before the switcher lookup, so the ragdoll's camera shows even on a bike without a
  // switcher.
  if (CameraHolder* holder = ragdoll.getComponent<CameraHolder>(); holder && holder->camera)
    holder->camera->setActive(true);
  TrocarCamera* switcher = switcherOf(bikeBody);
  if (!switcher) return;
  if (!switcher->isCamera1Active) {
    showSecondCamera(*switcher, false);
    return;
  }
  MotoCamera* follow = followCameraOf(*switcher);
  // A ragdoll root with no children leaves the previous target in place.
  if (follow && ragdoll.transform().childCount() > 0) follow->target = ragdoll.transform().child(0);
}

void showBikeCameras(GameObject& bikeBody) {
  TrocarCamera* switcher = switcherOf(bikeBody);
  if (!switcher) return;
  if (!switcher->isCamera1Active) {
    showSecondCamera(*switcher, true);
    return;
  }
  if (MotoCamera* follow = followCameraOf(*switcher)) follow->target = bikeBody.transform();
}

}  // namespace rl
