#include "game/bike/moto_controller.h"

#include "engine/physics/physics.h"

namespace rl {

MotoController* MotoController::Owner(Game& game) {
  OwnerSlot* slot = game.context().find<OwnerSlot>();
  return slot ? slot->controller.get() : nullptr;
}

Physics& MotoController::physics() const { return physicsOf(game()); }

void MotoController::awake() {
  // A bike placed pitched or rolled starts level: only its heading is kept.
  const float yaw = transform().eulerAngles().y;
  transform().setRotation(Quat::fromEuler(0, yaw, 0));
}

void MotoController::GearChange(float time) { startRoutine(gearChangeRoutine(time)); }

Routine MotoController::gearChangeRoutine(float time) {
  changeGear = false;
  engineSettings.currentGear = 0;
  co_await WaitSeconds{time};
  // Overlapping changes: the first one to finish gives the drive back.
  changeGear = true;
}

float MotoController::GroundConformity(bool toggle) {
  if (toggle) groundZ = rb->rotation().eulerAngles().z;
  return groundZ;
}

void MotoController::AddToConsole(const FixedString512& /*previous*/, const FixedString512& current) {
  if (current.size() < 2) return;  // an empty line or a single ASCII character is no message
  if (ChatConsole* c = console.get()) c->MessageAppend(playerName.value().str() + ": " + current.str());
}

void MotoController::update() {
  if (!isOwner()) return;
  // Wheelie: the front wheel has lost the ground (along the body's own down
  // axis, so a pitched-up bike counts) while the rear wheel still has it.
  constexpr float kWheelProbeLength = 0.6f;
  const Vec3 bodyDown = rb->rotation() * Vec3::down();
  RaycastHit probe;
  const bool frontOnGround =
      physics().raycast(motoGeometry.fVisualWheel->transform().position(), bodyDown, probe, kWheelProbeLength);
  const bool rearOnGround =
      physics().raycast(motoGeometry.rVisualWheel->transform().position(), Vec3::down(), probe, kWheelProbeLength);
  isOnWheelie = !frontOnGround && rearOnGround;
  // The drawn rear wheel shows the rear wheel body's spin and swing.
  motoGeometry.rVisualWheel->transform().setRotation(motoGeometry.rPhysicsWheel->transform().rotation());
  leanRider(game().time().deltaTime());
}

void MotoController::fixedUpdate() {
  const float dt = game().time().fixedDeltaTime();
  spinFrontVisualWheel(dt);
  if (isOwner()) ownerStep(dt);
  else remoteStep(dt);
}

void MotoController::onDestroy() {
  if (GameObject* plate = NamePlate.get()) game().destroy(*plate);
}

}  // namespace rl
