#pragma once
// ConfigurableJoint: a 6-degree-of-freedom joint between this object's
// RigidBody and a connected body (or a fixed point in the world).
//
// Frames. The joint's frame on this body has its origin at `anchor` and its
// axes from `axis` (joint x) and `secondaryAxis` (joint y, made orthogonal to
// x), in the object's own axes or, with configuredInWorldSpace, in world axes.
// When the joint is set up, and again whenever the connected body, an axis,
// an anchor, swapBodies or configuredInWorldSpace is set, the joint takes the
// bodies' relative pose at that moment as its reference: position offsets and
// angles are measured from it. Re-setting the axis of a wheel's joint after
// turning the wheel body therefore turns the wheel's rolling axis (steering).
// With autoConfigureConnectedAnchor (default) connectedAnchor is recomputed
// then so the anchors coincide.
//
// Motions. Each of the three linear axes (x, y, z of the joint frame) and the
// three angular axes is Locked, Limited or Free. A Limited linear axis keeps
// the offset within ±linearLimit.limit (per axis: several limited axes limit a
// box, not a sphere); with linearLimitSpring.spring > 0 the limit is soft.
// Angular limits are in degrees: x between lowAngularXLimit and
// highAngularXLimit, y within ±angularYLimit, z within ±angularZLimit.
//
// Drives pull towards targetPosition / targetVelocity (joint axes, metres and
// m/s) and targetRotation / targetAngularVelocity. Rotation targets follow the
// usual convention of this kind of joint: the drive turns this body so that
// its rotation relative to the reference is the inverse of targetRotation;
// swapBodies makes it targetRotation itself (and negates the other targets).
// A drive acts only on axes that are not Locked.
//
// Mapping onto Bullet, per joint (see configurable_joint.cpp):
// - one btGeneric6DofSpring2Constraint (Euler order XYZ) between this body
//   (its "A": Bullet reads the angles of B relative to A transposed, which
//   makes them this body's angles relative to the connected one) and the
//   connected body (or a fixed world body) carries the
//   locks and the hard limits: Locked = lower == upper == 0, Limited = the
//   limits (with bounciness as the limit bounce), Free = lower > upper. Its
//   own springs and motors are not used: its spring is explicit (unstable for
//   stiff springs on light bodies unless weakened by limitIfNeeded) and its
//   servo runs at a fixed speed rather than as a spring.
// - one DriveConstraint (our btTypedConstraint) carries the drives and the soft
//   linear limits as implicit spring-damper rows (ERP/CFM from spring, damper
//   and sub-step length, bounded by maximumForce × sub-step).
// - frames are kept relative to the objects' origins and turned into
//   centre-of-mass frames every step, so moving a centre of mass keeps joints.
// - projection (Bullet has none) runs after each step: a Locked linear
//   offset beyond projectionDistance, or (all angular axes Locked) a turn
//   beyond projectionAngle, is pulled back to that bound by moving this body.
// Limits of the middle Euler axis (y) must stay within ±90 degrees (Bullet's
// Euler decomposition is singular there); larger values are clamped to 89.
#include <cmath>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/joint_settings.h"

class btGeneric6DofSpring2Constraint;
class btRigidBody;

namespace rl {

class DriveConstraint;
class Physics;
class RigidBody;

class ConfigurableJoint : public Behaviour {
 public:
  ConfigurableJoint();
  ~ConfigurableJoint() override;

  // ---- bodies and frames (setting any of these re-takes the reference pose) ---------------------
  /// nullptr: the joint holds this body to a fixed point in the world.
  RigidBody* connectedBody() const { return connectedBody_.get(); }
  void setConnectedBody(RigidBody* body);
  Vec3 axis() const { return axis_; }
  void setAxis(Vec3 axis);
  Vec3 secondaryAxis() const { return secondaryAxis_; }
  void setSecondaryAxis(Vec3 axis);
  /// In this object's own space.
  Vec3 anchor() const { return anchor_; }
  void setAnchor(Vec3 anchor);
  /// In the connected object's own space (world space without a connected body).
  Vec3 connectedAnchor() const { return connectedAnchor_; }
  void setConnectedAnchor(Vec3 anchor);
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void setAutoConfigureConnectedAnchor(bool on) { autoConfigureConnectedAnchor_ = on; }
  bool swapBodies() const { return swapBodies_; }
  void setSwapBodies(bool swap);
  bool configuredInWorldSpace() const { return configuredInWorldSpace_; }
  void setConfiguredInWorldSpace(bool worldSpace);

  // ---- motions and limits -----------------------------------------------------------------------
  ConfigurableJointMotion xMotion() const { return motion_[0]; }
  ConfigurableJointMotion yMotion() const { return motion_[1]; }
  ConfigurableJointMotion zMotion() const { return motion_[2]; }
  ConfigurableJointMotion angularXMotion() const { return motion_[3]; }
  ConfigurableJointMotion angularYMotion() const { return motion_[4]; }
  ConfigurableJointMotion angularZMotion() const { return motion_[5]; }
  void setXMotion(ConfigurableJointMotion m) { setMotion(0, m); }
  void setYMotion(ConfigurableJointMotion m) { setMotion(1, m); }
  void setZMotion(ConfigurableJointMotion m) { setMotion(2, m); }
  void setAngularXMotion(ConfigurableJointMotion m) { setMotion(3, m); }
  void setAngularYMotion(ConfigurableJointMotion m) { setMotion(4, m); }
  void setAngularZMotion(ConfigurableJointMotion m) { setMotion(5, m); }

  const SoftJointLimit& linearLimit() const { return linearLimit_; }
  void setLinearLimit(const SoftJointLimit& limit);
  const SoftJointLimitSpring& linearLimitSpring() const { return linearLimitSpring_; }
  void setLinearLimitSpring(const SoftJointLimitSpring& spring);
  const SoftJointLimit& lowAngularXLimit() const { return lowAngularXLimit_; }
  void setLowAngularXLimit(const SoftJointLimit& limit);
  const SoftJointLimit& highAngularXLimit() const { return highAngularXLimit_; }
  void setHighAngularXLimit(const SoftJointLimit& limit);
  const SoftJointLimit& angularYLimit() const { return angularYLimit_; }
  void setAngularYLimit(const SoftJointLimit& limit);
  const SoftJointLimit& angularZLimit() const { return angularZLimit_; }
  void setAngularZLimit(const SoftJointLimit& limit);

  // ---- drives -----------------------------------------------------------------------------------
  const JointDrive& xDrive() const { return linearDrive_[0]; }
  const JointDrive& yDrive() const { return linearDrive_[1]; }
  const JointDrive& zDrive() const { return linearDrive_[2]; }
  void setXDrive(const JointDrive& d) { linearDrive_[0] = d; wakeBodies(); }
  void setYDrive(const JointDrive& d) { linearDrive_[1] = d; wakeBodies(); }
  void setZDrive(const JointDrive& d) { linearDrive_[2] = d; wakeBodies(); }
  const JointDrive& angularXDrive() const { return angularXDrive_; }
  void setAngularXDrive(const JointDrive& d) { angularXDrive_ = d; wakeBodies(); }
  const JointDrive& angularYZDrive() const { return angularYZDrive_; }
  void setAngularYZDrive(const JointDrive& d) { angularYZDrive_ = d; wakeBodies(); }
  const JointDrive& slerpDrive() const { return slerpDrive_; }
  void setSlerpDrive(const JointDrive& d) { slerpDrive_ = d; wakeBodies(); }
  RotationDriveMode rotationDriveMode() const { return rotationDriveMode_; }
  void setRotationDriveMode(RotationDriveMode mode) { rotationDriveMode_ = mode; wakeBodies(); }

  Vec3 targetPosition() const { return targetPosition_; }
  void setTargetPosition(Vec3 p) { targetPosition_ = p; wakeBodies(); }
  Vec3 targetVelocity() const { return targetVelocity_; }
  void setTargetVelocity(Vec3 v) { targetVelocity_ = v; wakeBodies(); }
  Quat targetRotation() const { return targetRotation_; }
  void setTargetRotation(Quat q) { targetRotation_ = q.normalized(); wakeBodies(); }
  /// rad/s about the joint axes.
  Vec3 targetAngularVelocity() const { return targetAngularVelocity_; }
  void setTargetAngularVelocity(Vec3 w) { targetAngularVelocity_ = w; wakeBodies(); }

  // ---- projection and collision -----------------------------------------------------------------
  JointProjectionMode projectionMode() const { return projectionMode_; }
  void setProjectionMode(JointProjectionMode mode) { projectionMode_ = mode; }
  float projectionDistance() const { return projectionDistance_; }
  void setProjectionDistance(float metres) { projectionDistance_ = metres; }
  float projectionAngle() const { return projectionAngle_; }
  void setProjectionAngle(float degrees) { projectionAngle_ = degrees; }
  /// Whether the two joined bodies collide with each other; default false.
  bool enableCollision() const { return enableCollision_; }
  void setEnableCollision(bool on);

  // ---- read-back --------------------------------------------------------------------------------
  /// This body's anchor offset from the connected anchor, in the connected joint frame.
  Vec3 currentOffset() const;
  /// This body's joint frame relative to the connected joint frame (identity at the reference).
  Quat currentRelativeRotation() const;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  friend class Physics;
  friend class DriveConstraint;


  void setMotion(int axis, ConfigurableJointMotion motion);
  /// Captures the reference from the bodies' current poses.
  void takeReference();
  void referenceChanged();
  void wakeBodies();
  // Used by Physics around each step.
  RigidBody* ownBody() const;
  bool canSimulate() const;
  void createConstraints(btRigidBody& worldAnchor);
  void destroyConstraints();
  /// Frames, iterations and (when changed) limits, before a step of sub-steps of `h` seconds.
  void applyToConstraints(float h);
  /// Whether a drive or a soft linear limit can give the drive constraint rows.
  bool drivesAnything() const;
  /// Adds the drive constraint to the world, or takes it out, as drivesAnything() says.
  void placeDrive();
  void project();
  /// World frames of the joint on the connected side ("A") and on this body ("B").
  void worldFrames(Vec3& posA, Quat& rotA, Vec3& posB, Quat& rotB) const;

  Physics* physics_ = nullptr;
  bool registered_ = false;
  bool inWorld_ = false;
  bool driveInWorld_ = false;
  bool referenceTaken_ = false;
  bool limitsDirty_ = true;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
  std::unique_ptr<DriveConstraint> drive_;
  RigidBody* constrainedOwn_ = nullptr;        // bodies the Bullet constraints were made with
  RigidBody* constrainedConnected_ = nullptr;

  Ref<RigidBody> connectedBody_;
  bool hasConnectedBody_ = false;  // a connected body was set (it may since have been destroyed)
  Vec3 axis_{1, 0, 0};
  Vec3 secondaryAxis_{0, 1, 0};
  Vec3 anchor_;
  Vec3 connectedAnchor_;
  bool autoConfigureConnectedAnchor_ = true;
  bool swapBodies_ = false;
  bool configuredInWorldSpace_ = false;
  bool enableCollision_ = false;

  // Reference frames, relative to each object's origin (connected: world when there is none).
  Vec3 frameOwnPosition_;
  Quat frameOwnRotation_;
  Vec3 frameConnectedPosition_;
  Quat frameConnectedRotation_;

  ConfigurableJointMotion motion_[6] = {
      ConfigurableJointMotion::Free, ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
      ConfigurableJointMotion::Free, ConfigurableJointMotion::Free, ConfigurableJointMotion::Free};
  SoftJointLimit linearLimit_;
  SoftJointLimitSpring linearLimitSpring_;
  SoftJointLimit lowAngularXLimit_, highAngularXLimit_, angularYLimit_, angularZLimit_;
  JointDrive linearDrive_[3];
  JointDrive angularXDrive_, angularYZDrive_, slerpDrive_;
  RotationDriveMode rotationDriveMode_ = RotationDriveMode::XYAndZ;
  Vec3 targetPosition_, targetVelocity_, targetAngularVelocity_;
  Quat targetRotation_;
  JointProjectionMode projectionMode_ = JointProjectionMode::None;
  float projectionDistance_ = 0.1f;
  float projectionAngle_ = 180.f;
};

}  // namespace rl
