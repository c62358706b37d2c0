// The crash and recovery sequences of MotoStatus: what every copy of a bike
// does the first frame it sees `dislodged` change.
#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "game/bike/local_player.h"
#include "game/bike/moto_controller.h"
#include "game/camera/rider_cameras.h"
#include "game/economy/delivery_controller.h"
#include "game/rider/crash/moto_ragdoll_joint_imitation.h"
#include "game/rider/crash/moto_status.h"
#include "game/rider/crash/upright_placement.h"
#include "game/rider/tricks/tricks_controller.h"

namespace rl {

void MotoStatus::crashSequence() {
  switchBikeOff();
  if (isOwner()) setCenterOfMassToBodyBox();
  throwRagdoll();
  if (carriesBag()) throwBag();
  // The camera is the player's: a bot's crash leaves it on the player's bike.
  if (ridesForLocalPlayer(*this) && instantiatedRagdoll) showRagdollCameras(gameObject(), *instantiatedRagdoll);
  if (isOwner()) endTrickMode(gameObject());
}

void MotoStatus::recoverySequence() {
  switchBikeOn();
  restoreCenterOfMass();
  if (isOwner()) standBikeUp();
  if (GameObject* ragdoll = instantiatedRagdoll.get()) game().destroy(*ragdoll);
  instantiatedRagdoll.reset();
  safeTime = 5;
  lastSpeed = 0;
  lastV.reset();
  if (carriesBag()) returnBag();
  if (ridesForLocalPlayer(*this)) showBikeCameras(gameObject());
}

void MotoStatus::standBikeUp() {
  // The owner's physics moves the body; the other copies follow its pose.
  MotoController* bike = motoController.get();
  if (!bike) return;
  placeUpright(*bike, uprightPoseOf(*bike, physicsOf(game())));
}

void MotoStatus::switchBikeOff() {
  // Only the owner can drop the bike at once onto its fallen-bike colliders:
  // it is the copy whose physics moves the body.
  if (inactiveColliders && isOwner()) {
    setWheelCollidersEnabled(false);
    inactiveColliders->setActive(true);
    if (motoController) motoController->setEnabled(false);
  } else {
    startRoutine(MotocontrollerToggle(false));
  }
}

void MotoStatus::switchBikeOn() {
  if (inactiveColliders) {
    setWheelCollidersEnabled(true);
    inactiveColliders->setActive(false);
    if (motoController) motoController->setEnabled(true);
  } else {
    startRoutine(MotocontrollerToggle(true));
  }
}

void MotoStatus::setWheelCollidersEnabled(bool enabled) {
  auto wheelCollider = [](const Ref<GameObject>& wheel) -> SphereCollider* {
    return wheel ? wheel->getComponent<SphereCollider>() : nullptr;
  };
  SphereCollider* front = motoController ? wheelCollider(motoController->motoGeometry.fPhysicsWheel) : nullptr;
  SphereCollider* rear = motoController ? wheelCollider(motoController->motoGeometry.rPhysicsWheel) : nullptr;
  if (!front || !rear) {
    game().log().error("MotoStatus: the wheel colliders of \"{}\" were not found", gameObject().name());
    return;
  }
  front->setEnabled(enabled);
  rear->setEnabled(enabled);
}

void MotoStatus::setCenterOfMassToBodyBox() {
  // Down, the body turns about the middle of its box so it lies like an object,
  // not like a bike balanced over its wheels.
  BoxCollider* box = gameObject().getComponent<BoxCollider>();
  if (!rb || !box) {
    game().log().error("MotoStatus: \"{}\" has no body box for its centre of mass", gameObject().name());
    return;
  }
  rb->setCenterOfMass(box->center());
}

void MotoStatus::restoreCenterOfMass() {
  if (!rb || !motoController) {
    game().log().error("MotoStatus: \"{}\" has no bike controller to restore its centre of mass",
                       gameObject().name());
    return;
  }
  rb->setCenterOfMass(motoController->centerOfMassOffset);
}

void MotoStatus::throwRagdoll() {
  const Transform& body = transform();
  GameObject& ragdoll = game().templates().instantiate(ragdollPrefab, body.position(), body.rotation());
  instantiatedRagdoll = ragdoll;
  if (auto* imitation = ragdoll.getComponent<MotoRagdollJointImitation>()) {
    imitation->OwnerClientId = ownerClientId();
    // Several bikes of one device share an owner id (the host's bots): the
    // ragdoll is told its own bike rather than looking it up by owner.
    imitation->motoController = motoController;
    imitation->takeTheRidersPlace();
  }
}

bool MotoStatus::carriesBag() const { return d && d->isOnDelivery.value() && d->bag; }

void MotoStatus::throwBag() {
  GameObject& bag = *d->bag;
  bag.setActive(false);
  if (bagPrefab.empty()) return;
  GameObject& loose =
      game().templates().instantiate(bagPrefab, bag.transform().position(), bag.transform().rotation());
  InstantiatedBag = loose;
  if (auto* body = loose.getComponent<RigidBody>(); body && rb) body->setVelocity(rb->velocity());
}

void MotoStatus::returnBag() {
  d->bag->setActive(true);
  if (GameObject* loose = InstantiatedBag.get()) game().destroy(*loose);
  InstantiatedBag.reset();
}

}  // namespace rl
