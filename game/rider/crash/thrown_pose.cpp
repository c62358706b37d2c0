/*
 * Steps a thrown rider through its stages on flags that are set once and never cleared, so one
 * instance serves one crash. update() moves on by elapsed time and body speed, at most one change
 * of falling_ or letGo_ a frame. The release and the sleep share the stillFor_ count, and letGo_
 * also picks the speed limit bodiesStill() applies.
 */
#include "game/rider/crash/thrown_pose.h"

#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "engine/core/game.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigid_body.h"
#include "game/bike/moto_controller.h"
#include "game/rider/crash/moto_ragdoll_joint_config.h"
#include "game/rider/crash/moto_ragdoll_joint_imitation.h"

namespace rl {

void ThrownPose::start() {
  animator_ = gameObject().getComponent<Animator>();
  ragdoll_ = gameObject().getComponentInParent<MotoRagdollJointImitation>(true);
}

void ThrownPose::update() {
  if (!animator_) return;
  if (!falling_) {
    // Fading from the bind pose would yank every joint: wait for the rider's pose.
    if (!riderPoseCopied()) return;
    // The captured bones must be playing before the fade is asked for, since the fade starts from
    // them.
    animator_->play(currentBones());
    animator_->play(falling, fallFade);
    falling_ = true;
    return;
  }
  const float dt = game().time().deltaTime();
  downFor_ += dt;
  if (!lying_ && downFor_ >= lieAfter) {
    animator_->play(lying, lieFade);
    lying_ = true;
  }
  // Stillness counts only once the lying fade is over: with the defaults at 1.2 + 0.8 = 2 s, so
  // the joints let go between about 2.3 s and 3 s.
  if (!lying_ || downFor_ < lieAfter + lieFade) return;
  stillFor_ = bodiesStill() ? stillFor_ + dt : 0;
  const bool still = stillFor_ >= restAfter;
  if (!letGo_ && (still || downFor_ >= lieAfter + lieFade + letGoAfter)) {
    letGo();
    stillFor_ = 0;  // the body settles anew without the pose's pull
  } else if (letGo_ && still) {
    sleepWhereItLies();
    stillFor_ = 0;
  }
}

bool ThrownPose::bodiesStill() const {
  if (!ragdoll_) return false;
  const float still = letGo_ ? settleSpeed : restSpeed;
  for (const RigidBody* body : ragdoll_->gameObject().getComponentsInChildren<RigidBody>())
    if (body->velocity().length() > still) return false;
  return true;
}

void ThrownPose::letGo() {
  for (const Ref<ConfigurableJoint>& joint : ragdoll_->confJoints)
    if (joint)
      if (auto* follower = joint->gameObject().getComponent<MotoRagdollJointConfig>()) follower->letGo();
  letGo_ = true;
}

void ThrownPose::sleepWhereItLies() {
  // Anything that touches the bodies wakes them again.
  const std::vector<RigidBody*> bodies = ragdoll_->gameObject().getComponentsInChildren<RigidBody>();
  bool allAsleep = true;
  for (const RigidBody* body : bodies) allAsleep = allAsleep && body->isSleeping();
  // A resting body brings update() back here about every restAfter seconds; bodies already asleep
  // need nothing more.
  if (allAsleep) return;
  for (RigidBody* body : bodies) body->sleep();
  // A rider lying against his crashed bike sleeps only while the bike does too: a bike as
  // still as he is need not wait out its own count towards sleep.
  if (!ragdoll_->motoController) return;
  const std::vector<RigidBody*> bike = ragdoll_->motoController->gameObject().getComponentsInChildren<RigidBody>();
  // One bike body over either limit leaves the whole bike awake, though the ragdoll's bodies were
  // put to sleep above.
  for (const RigidBody* body : bike)
    if (body->velocity().length() > restSpeed || body->angularVelocity().length() > restTurn) return;
  for (RigidBody* body : bike) body->sleep();
}

// One follower with onAnimatorIK set is enough; empty joints and those without a follower are
// skipped.
bool ThrownPose::riderPoseCopied() const {
  if (!ragdoll_) return false;
  for (const Ref<ConfigurableJoint>& joint : ragdoll_->confJoints) {
    if (!joint) continue;
    const auto* follower = joint->gameObject().getComponent<MotoRagdollJointConfig>();
    if (follower && follower->onAnimatorIK) return true;
  }
  return false;
}

// Takes local rotations only, keyed by bone name; with no skeleton on the animator or this object,
// the pose stays empty.
Pose ThrownPose::currentBones() const {
  Pose pose;
  const Skeleton* skeleton = animator_->skeleton();
  if (!skeleton) skeleton = gameObject().getComponent<Skeleton>();
  if (!skeleton) return pose;
  for (const Skeleton::Bone& bone : skeleton->bones())
    if (bone.transform) pose.setRotation(bone.name, bone.transform->localRotation());
  return pose;
}

}  // namespace rl
