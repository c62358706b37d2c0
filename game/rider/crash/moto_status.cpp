#include "game/rider/crash/moto_status.h"

#include <cmath>

#include "engine/core/game.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/moto_controller.h"
#include "game/economy/delivery_controller.h"
#include "game/rider/crash/crash_angles.h"

namespace rl {

MotoStatus::MotoStatus()
    : SpawnRagdollServerRpc{this, [this](RpcContext, Vec3 position, Quat rotation, int32_t /*clientID*/) {
        spawnNetworkedRagdoll(position, rotation);
      }},
      DespawnRagdollServerRpc{this, [this](RpcContext caller, int32_t clientID) { despawnRagdollsOf(caller, clientID); }} {}

void MotoStatus::start() {
  motoController = gameObject().getComponent<MotoController>();
  rb = gameObject().getComponent<RigidBody>();
  d = gameObject().getComponent<DeliveryController>();
  // Whatever the flag says now counts as seen: a copy made while the bike is
  // down shows no ragdoll and waits for the recovery.
  prevDislodged = dislodged.value();
}

void MotoStatus::update() {
  runPendingTransition();
  prevDislodged = dislodged.value();
  measureWheelieAngle();
  if (isOwner() && !dislodged.value()) detectCrash();
  if (dislodged.value()) showFallenBikesSpeed();
}

void MotoStatus::showFallenBikesSpeed() {
  // The bike controller, which shows the speed every physics step, is off.
  if (MotoController* controller = motoController.get(); controller && rb) controller->showSpeed(rb->velocity().length());
}

void MotoStatus::onDestroy() {
  if (GameObject* ragdoll = instantiatedRagdoll.get()) game().destroy(*ragdoll);
  if (GameObject* looseBag = InstantiatedBag.get()) game().destroy(*looseBag);
}

Routine MotoStatus::MotocontrollerToggle(bool toggle) {
  co_await WaitSeconds{0.25f};
  if (MotoController* controller = motoController.get()) controller->setEnabled(toggle);
}

void MotoStatus::runPendingTransition() {
  if (dislodged.value() == prevDislodged) return;
  if (dislodged.value()) crashSequence();
  else recoverySequence();
}

void MotoStatus::measureWheelieAngle() { wheelieAngle = rb ? noseAngle(rb->rotation()) : 0; }

void MotoStatus::detectCrash() {
  if (!rb) return;
  const float dt = game().time().deltaTime();
  const float s = rb->velocity().length();
  const Quat q = rb->rotation();

  if (safeTime > 0) {
    // Grace: keep the last frame's readings fresh so the first checked frame
    // compares with the frame just before it.
    safeTime -= dt;
    lastSpeed = s;
    lastV = q;
    return;
  }
  if (wheelieAngle > AngleLimit || std::abs(lastSpeed - s) > impactThreshold) {
    throwRider();
    return;
  }
  lastSpeed = s;
  if (lastV && dt > 0 && turnAngle(q, *lastV) / dt > angularThreshold) {
    throwRider();
    return;
  }
  lastV = q;
}

void MotoStatus::throwRider() {
  dislodged.setValue(true);
  lastV.reset();
}

}  // namespace rl
