#include "game/camera/trocar_camera.h"

#include "engine/core/game.h"
#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"
#include "game/bike/moto_controller.h"
#include "game/rider/crash/moto_status.h"

namespace rl {

namespace {

void show(const Ref<Camera>& camera, bool shown) {
  if (camera) camera->gameObject().setActive(shown);
}

/// Blend of two rotations along the shorter arc whose factor may exceed 1 (a
/// long frame overshoots, the way a per-frame blend does).
Quat blendUnclamped(Quat from, Quat to, float t) {
  if (dot(from, to) < 0) to = {-to.x, -to.y, -to.z, -to.w};
  Quat mixed{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
             from.z + (to.z - from.z) * t, from.w + (to.w - from.w) * t};
  return mixed.normalized();
}

/// The scene's main camera: the one tagged "MainCamera" even while it is hidden
/// (a bike that appears while its player watches another camera must not take
/// that camera for the main one), else whatever the renderer draws through.
Camera* sceneMainCamera(Game& game) {
  for (Camera* camera : game.findAll<Camera>(true))
    if (camera->gameObject().compareTag(Camera::kMainCameraTag)) return camera;
  return Camera::main(game);
}

}  // namespace

bool noseUpAngle(Vec3 forward, float& degrees) {
  Vec3 horizontal = Vec3{forward.x, 0, forward.z}.normalized();
  if (horizontal.sqrLength() == 0) return false;
  degrees = angleBetween(forward, horizontal);
  return true;
}

void TrocarCamera::start() {
  camera1 = sceneMainCamera(game());
  show(camera1, true);
  show(camera2, false);
  mt = MotoController::Owner(game());
}

void TrocarCamera::update() {
  // A bike that appeared before the local one finds the local controller later.
  if (!mt) mt = MotoController::Owner(game());
  if (!mt || !camera2) return;
  Transform& tilted = camera2->transform();
  Quat wanted = Quat::fromEuler(wantedTilt(), 0, 0);
  float t = kTiltRate * game().time().deltaTime();
  tilted.setLocalRotation(blendUnclamped(tilted.localRotation(), wanted, t));
}

float TrocarCamera::wantedTilt() const {
  if (!mt->isOnWheelie) return angle;
  float noseUp = 0;
  if (!noseUpAngle(mt->transform().forward(), noseUp)) return -kWheelieTiltOffset;
  return noseUp - kWheelieTiltOffset;
}

void TrocarCamera::SwitchCamera() {
  if (riderIsDown()) return;
  isCamera1Active = !isCamera1Active;
  showActiveCamera();
}

bool TrocarCamera::riderIsDown() const {
  const MotoStatus* status = gameObject().getComponentInParent<MotoStatus>(true);
  return status && status->dislodged.value();
}

void TrocarCamera::showActiveCamera() {
  show(camera1, isCamera1Active);
  show(camera2, !isCamera1Active);
}

}  // namespace rl
