/*
 * Blends one stunt pose in and out from the bike's nose-up angle. Each update turns the angle into
 * progress, and progress crossing zero starts or stops the pose exactly once. Starting hangs the
 * limb targets on the pose points and silences the rider's ordinary posing; stopping restores what
 * takeReferences() recorded, so that recording has to come before the first start. The handlebar
 * waits for lateUpdate(), which uses the progress already set in this frame.
 */
#include "game/rider/tricks/trick.h"

#include <algorithm>

#include "engine/anim/multi_parent_constraint.h"
#include "engine/anim/two_bone_ik_constraint.h"
#include "engine/core/game.h"
#include "engine/physics/physics.h"
#include "game/bike/moto_controller.h"
#include "game/rider/crash/moto_status.h"
#include "game/rider/hand_controller.h"
#include "game/rider/moto_anim_controller.h"
#include "game/rider/moto_procedural_ik_handler.h"

namespace rl {

namespace {

template <class T>
T* onNodeOrBelow(Transform* node) {
  return node ? node->gameObject().getComponentInChildren<T>(true) : nullptr;
}

template <class C>
void setWeight(const Ref<C>& constraint, float weight) {
  if (C* c = constraint.get()) c->setWeight(weight);
}

/// The two objects a limb cannot do without (authored; a wrong template skips the limb).
bool complete(const Limb& limb) { return limb.limbToMove && limb.moveTo; }

}  // namespace

void Trick::start() { takeReferences(); }

// Must run while the limbs still hang from their own parents: the pose recorded here is the one
// StopAnimation() restores, so recording during a trick would make the trick pose permanent.
void Trick::takeReferences() {
  Transform* bike = transform().parent();
  GameObject* bikeObject = bike ? &bike->gameObject() : nullptr;
  mt = bikeObject ? bikeObject->getComponent<MotoController>() : nullptr;
  ms = bikeObject ? bikeObject->getComponent<MotoStatus>() : nullptr;
  mAnim = onNodeOrBelow<MotoAnimController>(bike);
  mIK = onNodeOrBelow<MotoProceduralIKHandler>(bike);
  for (Limb& limb : limbs) {
    if (!complete(limb)) continue;
    Transform& moved = limb.limbToMove->transform();
    limb.firstParent = moved.parent();
    limb.firstPosition = moved.localPosition();
    limb.firstRotation = moved.localEulerAngles();
  }
}

void Trick::update() {
  // Without a crash status the angle counts as 0, which keeps a trick with a positive start angle
  // off.
  const float angle = ms ? ms->wheelieAngle : 0;
  advanceProgress(angle, game().time().deltaTime());
  const bool posing = progress > 0;
  // Acts on the change only. Starting again on each frame would snap the limbs back to their pose
  // points and undo nothing that stopping needs.
  if (posing != last) {
    if (posing)
      StartAnimation();
    else
      StopAnimation();
  }
  last = posing;
  weighLimbs();
  for (Limb& limb : limbs)
    if (limb.willTouchGround && onTrick && complete(limb)) keepOnGround(limb);
}

// In WheelieAngle mode with angles 20 and 40, a nose-up angle of 30 gives 0.5. When the end is not
// above the start, the division is avoided and progress jumps from 0 to 1 at the start angle. In
// AfterValue mode a 60th of a second adds or removes 0.05, so a pose that is fading out can resume
// from where it is.
void Trick::advanceProgress(float angle, float dt) {
  if (mode == Mode::WheelieAngle) {
    const float span = endAngle - startAngle;
    progress = span > 0 ? std::clamp((angle - startAngle) / span, 0.f, 1.f) : (angle >= startAngle ? 1.f : 0.f);
  } else if (angle >= startAngle) {
    progress = std::min(1.f, progress + kRampRate * dt);
  } else {
    progress = std::max(0.f, progress - kRampRate * dt);
  }
}

void Trick::weighLimbs() {
  // At zero progress the targets are back in their ordinary places, so the constraints need full
  // weight to hold the limbs there. During the trick the weight is the progress itself, for
  // example 0.25 a quarter of the way in.
  const float weight = progress > 0 ? progress : 1.f;
  for (const Limb& limb : limbs) {
    setWeight(limb.tIk, weight);
    setWeight(limb.mIk, weight);
  }
}

void Trick::keepOnGround(Limb& limb) {
  const Vec3 at = limb.moveTo->transform().position();
  Transform& foot = limb.limbToMove->transform();
  RaycastHit hit;
  if (physicsOf(game()).raycast(at + Vec3::up() * kGroundAbove, Vec3::down(), kGroundAbove + kGroundBelow, hit))
    foot.setPosition(hit.point + Vec3::up() * kGroundLift);
  else
    foot.setPosition(at);
}

void Trick::lateUpdate() {
  MotoController* moto = mt.get();
  if (!moto) return;
  if (willDisableHandles && onTrick) {
    moto->disableHandles = true;
    // The turn is absolute, not added to the last frame's: 30 degrees authored at progress 0.5
    // gives 15.
    if (GameObject* handles = moto->motoGeometry.handles.get())
      handles->transform().setLocalRotation(
          Quat::angleAxis(progress * handleRotationWhenDisabled, moto->RotationAxis));
  } else {
    moto->disableHandles = false;
  }
}

void Trick::StartAnimation() {
  // Retries the lookup if the rider animation was not found earlier; this has to precede the loop
  // below, which changes the parents being recorded.
  if (!hasReferences()) takeReferences();
  onTrick = true;
  if (mAnim) mAnim->disable = true;
  if (mIK) mIK->setEnabled(false);
  for (Limb& limb : limbs) {
    if (!complete(limb)) continue;
    Transform& moved = limb.limbToMove->transform();
    const Transform& to = limb.moveTo->transform();
    moved.setParent(limb.parent.get());
    // World pose is set after the parent change, so the limb lands on moveTo whatever its new
    // parent's own pose is.
    moved.setPositionAndRotation(to.position(), to.rotation());
    if (HandController* hand = limb.hand.get()) hand->isHandOpen = true;
  }
}

void Trick::StopAnimation() {
  onTrick = false;
  if (mAnim) mAnim->disable = false;
  if (mIK) mIK->setEnabled(true);
  for (Limb& limb : limbs) {
    GameObject* movedObject = limb.limbToMove.get();
    if (!movedObject) continue;
    Transform& moved = movedObject->transform();
    moved.setParent(limb.firstParent.get(), false);
    // The recorded position and rotation are relative to the limb's first parent, so they are
    // written only after it hangs there again.
    moved.setLocalPosition(limb.firstPosition);
    moved.setLocalRotation(Quat::fromEuler(limb.firstRotation));
    setWeight(limb.tIk, 1.f);
    setWeight(limb.mIk, 1.f);
    if (HandController* hand = limb.hand.get()) hand->isHandOpen = false;
  }
  if (MotoController* moto = mt.get()) {
    moto->disableHandles = false;
    // Only the owner's physics step turns the handlebar: put it straight for
    // the copies that would otherwise keep the trick's turn.
    if (willDisableHandles && !isOwner())
      if (GameObject* handles = moto->motoGeometry.handles.get()) handles->transform().setLocalRotation(Quat::identity());
  }
}

// The onTrick check keeps a trick hidden before it ever posed from moving limbs. Clearing progress
// and last makes the next showing begin from zero and call StartAnimation() again.
void Trick::onDisable() {
  if (hasReferences() && onTrick) StopAnimation();
  progress = 0;
  last = false;
}

}  // namespace rl
