/*
 * Keeps the rider model in step with the bike's riding state. Each frame the owner derives the
 * forward speed first, because the feet choose their target from it, and the dislodged flag is
 * then turned into visibility, which the owner and the remote copies do by different paths.
 * Culling is chosen last, so that it sees a flag cleared by the R key in the same frame. Both the
 * flag and the speed are replicated, while the foot weights are computed separately on each copy.
 */
#include "game/rider/moto_anim_controller.h"

#include "engine/anim/animator.h"
#include "engine/anim/two_bone_ik_constraint.h"
#include "engine/core/game.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/local_player.h"
#include "game/bike/moto_controller.h"
#include "game/rider/crash/moto_status.h"

namespace rl {

namespace {

void setShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.get()) o->setActive(shown);
}

TwoBoneIKConstraint* footConstraintOn(const Ref<GameObject>& object) {
  return object ? object->getComponent<TwoBoneIKConstraint>() : nullptr;
}

Animator* animatorOn(const Ref<GameObject>& object) { return object ? object->getComponent<Animator>() : nullptr; }

/// The riding rate at which each foot weight moves to its target, per second.
constexpr float kFootRate = 10;
/// Above this forward speed (m/s) the left foot rides on its peg.
constexpr float kFootDownSpeed = 5;

}  // namespace

void MotoAnimController::start() {
  if (Transform* parent = transform().parent()) {
    Controladordamoto = parent->gameObject().getComponent<MotoController>();
    MotoStatus = parent->gameObject().getComponent<rl::MotoStatus>();
  }
  // Without a crash status neither model is touched, so the visibility they were authored with
  // stands.
  if (rl::MotoStatus* status = MotoStatus.get()) {
    showSeatedRider(status->onBike);
    setShown(externalCharacter, !status->onBike);
  }
  leftFoot = footConstraintOn(leftFootIK);
  leftFootIdle = footConstraintOn(leftFootIdleIK);
  // Only the peg foot starts from a set weight; moveFeet() brings the ground foot to its own
  // target over the following frames.
  if (leftFoot) leftFoot->setWeight(0);
  ridByBot_ = gameObject().getComponentInParent<BotRider>(true) != nullptr;
  seatedAnimator_ = animatorOn(characterGeometry);
  standingAnimator_ = animatorOn(externalCharacter);
  chooseCulling();
}

void MotoAnimController::update() {
  if (isOwner()) publishSpeed();
  keepHiddenWhileDown();
  if (!isOwner()) showOnceBackOnBike();
  if (!disable) moveFeet();
  chooseCulling();
}

// Makes the same changes as the R key in keepHiddenWhileDown(), but does not check that the rider
// is down. Clearing the flag is what lets remote copies show the model again.
void MotoAnimController::Respawn() {
  setShown(characterGeometry, true);
  setRiderCollider(true);
  if (rl::MotoStatus* status = MotoStatus.get()) status->dislodged.setValue(false);
  setShown(helmet, true);
}

void MotoAnimController::showSeatedRider(bool shown) {
  setShown(characterGeometry, shown);
  setShown(helmet, shown);
}

void MotoAnimController::setRiderCollider(bool on) {
  if (auto* capsule = gameObject().getComponent<CapsuleCollider>()) capsule->setEnabled(on);
}

// Turns the world velocity into the bike's own axes and keeps z. A bike moving at 10 m/s straight
// along its nose publishes 10, while one sliding purely sideways publishes 0.
void MotoAnimController::publishSpeed() {
  MotoController* controller = Controladordamoto.get();
  if (!controller || !controller->rb) return;
  speed.setValue(controller->transform().inverseTransformDirection(controller->rb->velocity()).z);
}

// Hides the model again on each frame the flag is set, so nothing else that shows it can win for
// long. Remote copies stop after the hiding: the collider and the flag are changed here by the
// owner only.
void MotoAnimController::keepHiddenWhileDown() {
  rl::MotoStatus* status = MotoStatus.get();
  if (!status || !status->dislodged.value()) return;
  showSeatedRider(false);
  if (!isOwner()) return;
  setRiderCollider(false);
  // Only the owner's player gets back on with R; other machines wait for the
  // flag, and a bot gets back on by itself.
  if (ridesForLocalPlayer(*this) && game().input().keyDown(Key::R)) {
    showSeatedRider(true);
    status->dislodged.setValue(false);
    setRiderCollider(true);
  }
}

void MotoAnimController::showOnceBackOnBike() {
  rl::MotoStatus* status = MotoStatus.get();
  if (status && !status->dislodged.value()) showSeatedRider(true);
}

// Closes a fixed share of the remaining gap per frame, so the weights ease in. At 60 frames per
// second the step is about 0.167: a peg weight of 0 heading for 1 becomes 0.167, then about 0.306.
// The two targets sum to 1, so one foot constraint fades out as the other fades in.
void MotoAnimController::moveFeet() {
  if (!leftFoot || !leftFootIdle) return;
  // The speed is signed, so rolling backwards at any rate counts as not riding, unless the bike is
  // on a wheelie.
  const bool riding = speed.value() > kFootDownSpeed || (Controladordamoto && Controladordamoto->isOnWheelie);
  const float step = kFootRate * game().time().deltaTime();
  const float pegTarget = riding ? 1.f : 0.f;
  leftFoot->setWeight(leftFoot->weight() + (pegTarget - leftFoot->weight()) * step);
  leftFootIdle->setWeight(leftFootIdle->weight() + (1 - pegTarget - leftFootIdle->weight()) * step);
}

void MotoAnimController::chooseCulling() {
  const rl::MotoStatus* status = MotoStatus.get();
  // ridesForLocalPlayer(), with the bot mark read once: it is on the bike before its first frame.
  const bool localPlayers = isOwner() && !ridByBot_;
  const bool always = localPlayers || (status && status->dislodged.value());
  const AnimatorCullingMode mode = always ? AnimatorCullingMode::AlwaysAnimate : AnimatorCullingMode::CullUpdateTransforms;
  if (Animator* a = seatedAnimator_.get()) a->setCullingMode(mode);
  if (Animator* a = standingAnimator_.get()) a->setCullingMode(mode);
}

}  // namespace rl
