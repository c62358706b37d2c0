#pragma once
// MotoRagdollJointConfig: makes one ragdoll joint follow one bone of the
// ragdoll's animated copy. Added at run time by MotoRagdollJointImitation.
//
// On its first frame it sets the joint up as a slerp drive (spring torqueForce,
// damper angularDamping) with the linear motions locked; after every frame's
// updates it aims the drive at the bone's local rotation, measured from the
// bone's rotation on that first frame. The first follower to run also gives
// the ragdoll the rider's pose.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace rl {

class ConfigurableJoint;
class MotoRagdollJointImitation;
class Transform;

class MotoRagdollJointConfig : public Behaviour {
 public:
  float torqueForce = 0;
  float angularDamping = 0;
  float maxForce = 0;
  float springForce = 0;
  float springDamping = 0;
  Vec3 targetVel;
  /// The bone of the animated copy this joint follows; none: the joint only holds its pose.
  Ref<Transform> target;
  Ref<ConfigurableJoint> joint;
  Quat startingRotation;
  Ref<MotoRagdollJointImitation> ragdollJointImitation;
  /// Set once the first after-update pass has run.
  bool onAnimatorIK = false;

  /// Turns below this (degrees) leave the drive's target as it is.
  static constexpr float kUnchangedDegrees = 0.01f;

  void start() override;
  void lateUpdate() override;
  /// The drive stops pulling towards the bone (its damper stays): the body
  /// lies as it fell, held by the joint's limits.
  void letGo();

 private:
  void configureJoint();
};

}  // namespace rl
