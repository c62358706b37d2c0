#include "game/bike/moto_controller.h"

#include <algorithm>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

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
  excludeWheelCollisions();
  excludeOwnTriggerOverlaps();
}

void MotoController::excludeWheelCollisions() {
  // The body's box reaches into the wheels. A new bike's first physics step
  // runs before its first frame, so the pairs are excluded from creation on:
  // a step with them colliding spins the rear wheel backwards and sets the
  // bike creeping. The second front wheel's collider is deliberately left
  // colliding with the body.
  BoxCollider* box = gameObject().getComponent<BoxCollider>();
  SphereCollider* rear = motoGeometry.rPhysicsWheel->getComponent<SphereCollider>();
  SphereCollider* front = motoGeometry.fPhysicsWheel->getComponent<SphereCollider>();
  physics().ignoreCollision(*box, *rear);
  physics().ignoreCollision(*box, *front);
}

void MotoController::excludeOwnTriggerOverlaps() {
  // The bike's triggers (the scrape volumes on its flanks, the rider's capsule) listen for the
  // ground and the static world, and they overlap the bike's own wheels all the time: those
  // pairs are left out, so the simulation never tests them.
  std::vector<Collider*> triggers, solids;
  for (Collider* collider : gameObject().getComponentsInChildren<Collider>(true))
    (collider->isTrigger() ? triggers : solids).push_back(collider);
  for (Collider* trigger : triggers) {
    const RigidBody* triggerBody = trigger->gameObject().getComponentInParent<RigidBody>(true);
    for (Collider* solid : solids)
      if (solid->gameObject().getComponentInParent<RigidBody>(true) != triggerBody)
        physics().ignoreCollision(*trigger, *solid);
  }
}

void MotoController::GearChange(float time) {
  changeGear = false;
  engineSettings.currentGear = 0;
  const double ends = stepClock_ + time;
  gearChangeEndsAt_ = gearChangeEndsAt_ ? std::min(*gearChangeEndsAt_, ends) : ends;
}

void MotoController::endGearChangeWhenDue() {
  // Checked by the physics step itself: a timed routine resumes only once per
  // frame, after the frame's physics steps, and held the drive back up to a
  // frame longer.
  if (!gearChangeEndsAt_ || stepClock_ < *gearChangeEndsAt_ - 1e-6) return;
  changeGear = true;
  gearChangeEndsAt_.reset();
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
  // A front wheel on the ground settles it: the rear wheel is probed only when it is not.
  isOnWheelie =
      !physics().raycast(motoGeometry.fVisualWheel->transform().position(), bodyDown, kWheelProbeLength) &&
      physics().raycast(motoGeometry.rVisualWheel->transform().position(), Vec3::down(), kWheelProbeLength);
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
