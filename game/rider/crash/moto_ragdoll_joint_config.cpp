/*
 * Drives one ragdoll joint from one animated bone. The ragdoll's root sets target, spring and
 * damper when it adds the component; start then configures the joint and stores the bone's
 * starting rotation, which lateUpdate measures against.
 */
#include "game/rider/crash/moto_ragdoll_joint_config.h"

#include "engine/core/game.h"
#include "engine/physics/configurable_joint.h"
#include "game/rider/crash/moto_ragdoll_joint_imitation.h"

namespace rl {

void MotoRagdollJointConfig::start() {
  ragdollJointImitation = gameObject().getComponentInParent<MotoRagdollJointImitation>(true);
  joint = gameObject().getComponent<ConfigurableJoint>();
  // Overwrites whatever these four held; torqueForce and angularDamping keep what the root
  // assigned.
  maxForce = 2000;
  springForce = 0;
  springDamping = 0;
  targetVel = {};
  if (joint) configureJoint();
  // Stored inverted, so a bone still in its starting pose gives the identity target, and one
  // turned from 30 to 50 degrees about one axis gives 20.
  if (target) startingRotation = target->localRotation().inverse();
}

void MotoRagdollJointConfig::letGo() {
  // lateUpdate goes on writing targets, but with a zero spring they no longer pull.
  if (joint) joint->setSlerpDrive({.positionSpring = 0, .positionDamper = angularDamping, .maximumForce = maxForce});
}

void MotoRagdollJointConfig::configureJoint() {
  joint->setSlerpDrive({.positionSpring = torqueForce, .positionDamper = angularDamping, .maximumForce = maxForce});
  joint->setLinearLimitSpring({.spring = springForce, .damper = springDamping});
  joint->setRotationDriveMode(RotationDriveMode::Slerp);
  joint->setTargetAngularVelocity(targetVel);
  joint->setConfiguredInWorldSpace(false);
  // Swapped, the drive aims the body's rotation at the target itself rather
  // than at its inverse.
  joint->setSwapBodies(true);
  const bool allLimited = joint->angularXMotion() == ConfigurableJointMotion::Limited &&
                          joint->angularYMotion() == ConfigurableJointMotion::Limited &&
                          joint->angularZMotion() == ConfigurableJointMotion::Limited;
  // A single axis that is not Limited frees all three; only a joint limited on every axis keeps
  // its limits.
  if (!allLimited) {
    joint->setAngularXMotion(ConfigurableJointMotion::Free);
    joint->setAngularYMotion(ConfigurableJointMotion::Free);
    joint->setAngularZMotion(ConfigurableJointMotion::Free);
  }
  joint->setXMotion(ConfigurableJointMotion::Locked);
  joint->setYMotion(ConfigurableJointMotion::Locked);
  joint->setZMotion(ConfigurableJointMotion::Locked);
}

void MotoRagdollJointConfig::lateUpdate() {
  // Writing a target wakes the joint's bodies: an unchanged one is not written,
  // so a ragdoll whose animated copy holds still can fall asleep.
  if (joint && target) {
    const Quat wanted = (target->localRotation() * startingRotation).normalized();
    if (angleBetween(wanted, joint->targetRotation()) > kUnchangedDegrees) joint->setTargetRotation(wanted);
  }
  if (onAnimatorIK) return;
  // Each follower asks for this once, on its first pass. It comes after the aim above, so a pose
  // changed here reaches this drive a frame later.
  if (ragdollJointImitation) ragdollJointImitation->CopyInitialPositions();
  onAnimatorIK = true;
}

}  // namespace rl
