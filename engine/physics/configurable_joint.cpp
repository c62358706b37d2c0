/*
 * Holds one rigid body to another, or to a point in the world, through a hard-limit constraint and
 * a spring-like drive constraint in Bullet. Setters store plain values, wake the bodies and, where
 * needed, mark limits dirty or take a new reference pose. The values reach Bullet in
 * applyToConstraints, which runs once on creation and then before each step. Creation needs both
 * bodies in the world, which canSimulate tests. After a step, project pulls leftover error back by
 * moving this object's own body.
 */
#include "engine/physics/configurable_joint.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/game.h"
#include "engine/math/scalar.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/drive_constraint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

namespace rl {
namespace {

// Largest limit of the middle Euler axis that Bullet's decomposition handles.
constexpr float kMaxMiddleAxisLimit = 89.f;

// The joint basis: x along `axis`, y as close to `secondary` as x allows, z = x × y.
Quat jointBasis(Vec3 axis, Vec3 secondary) {
  const Vec3 x = axis.normalized();
  Vec3 z = cross(x, secondary).normalized();
  // A secondary axis parallel to x gives no plane, so another helper is crossed with x: up, unless
  // x is itself nearly vertical, then right. With both axes (1,0,0), z becomes (0,0,1) and y
  // (0,1,0).
  if (z.sqrLength() == 0) z = cross(x, std::abs(x.y) < 0.9f ? Vec3::up() : Vec3::right()).normalized();
  const Vec3 y = cross(z, x);
  // btMatrix3x3 takes its values row by row, so x, y and z end up as the columns, and the rotation
  // carries joint axes into the space the axes were given in.
  const btMatrix3x3 m(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  btQuaternion q;
  m.getRotation(q);
  return toRl(q).normalized();
}

// Turns a motion into the lower and upper pair Bullet reads: equal bounds lock an axis. Angular
// callers must pass radians.
void limitsFor(ConfigurableJointMotion motion, float lower, float upper, float& lo, float& hi) {
  switch (motion) {
    case ConfigurableJointMotion::Locked: lo = hi = 0; break;
    case ConfigurableJointMotion::Limited: lo = lower, hi = upper; break;
    case ConfigurableJointMotion::Free: lo = 1, hi = -1; break;  // lower above upper: no limit
  }
}

}  // namespace

ConfigurableJoint::ConfigurableJoint() = default;

ConfigurableJoint::~ConfigurableJoint() {
  if (physics_ && registered_) physics_->remove(*this);
}

// Until this has run, physics_ is null, which is why onEnable and onDisable test it.
void ConfigurableJoint::awake() { physics_ = &physicsOf(game()); }

void ConfigurableJoint::onEnable() {
  if (physics_) physics_->add(*this);
}

void ConfigurableJoint::onDisable() {
  if (physics_) physics_->remove(*this);
}

// ---- frames -------------------------------------------------------------------------------------

void ConfigurableJoint::setConnectedBody(RigidBody* body) {
  connectedBody_ = body;
  // Remembered apart from the reference, so that a connected body destroyed later makes
  // canSimulate fail instead of quietly tying this body to the world.
  hasConnectedBody_ = body != nullptr;
  referenceChanged();
  // Other bodies need other Bullet constraints, made when the world's structure is next synced.
  if (registered_) physics_->structureChanged();
}

void ConfigurableJoint::setAxis(Vec3 axis) {
  axis_ = axis;
  referenceChanged();
}

void ConfigurableJoint::setSecondaryAxis(Vec3 axis) {
  secondaryAxis_ = axis;
  referenceChanged();
}

void ConfigurableJoint::setAnchor(Vec3 anchor) {
  anchor_ = anchor;
  referenceChanged();
}

void ConfigurableJoint::setConnectedAnchor(Vec3 anchor) {
  connectedAnchor_ = anchor;
  referenceChanged();
}

void ConfigurableJoint::setSwapBodies(bool swap) {
  swapBodies_ = swap;
  referenceChanged();
}

void ConfigurableJoint::setConfiguredInWorldSpace(bool worldSpace) {
  configuredInWorldSpace_ = worldSpace;
  referenceChanged();
}

void ConfigurableJoint::referenceChanged() {
  // The constraints stay: they take the new frames before every step (applyToConstraints),
  // so steering a wheel by re-setting its axis leaves the world's structure (and ray
  // queries) alone.
  takeReference();
  // A sleeping body would not respond to the new frames until something else woke it.
  wakeBodies();
}

RigidBody* ConfigurableJoint::ownBody() const { return gameObject().getComponent<RigidBody>(); }

void ConfigurableJoint::takeReference() {
  const RigidBody* own = ownBody();
  // Without a body of its own the joint has no pose to measure from, so the earlier frames stay as
  // they were.
  if (!own) return;
  const Vec3 ownPosition = own->position();
  const Quat ownRotation = own->rotation();
  const Quat basis = jointBasis(axis_, secondaryAxis_);
  frameOwnPosition_ = anchor_;
  // World-space axes are brought into the body's own space here. Multiplying by ownRotation below
  // then gives back the basis exactly as configured.
  frameOwnRotation_ = configuredInWorldSpace_ ? (ownRotation.inverse() * basis).normalized() : basis;
  const Vec3 anchorWorld = ownPosition + ownRotation * frameOwnPosition_;
  const Quat frameWorld = ownRotation * frameOwnRotation_;
  const RigidBody* connected = connectedBody();
  const Vec3 connectedPosition = connected ? connected->position() : Vec3{};
  const Quat connectedRotation = connected ? connected->rotation() : Quat{};
  // Makes the offset zero at this moment. With this body at (0,1,0), a zero anchor and an
  // unrotated connected body at (0,3,0), the connected anchor becomes (0,-2,0). With the option
  // off, the given anchor is kept and the offset may start nonzero.
  if (autoConfigureConnectedAnchor_)
    connectedAnchor_ = connectedRotation.inverse() * (anchorWorld - connectedPosition);
  frameConnectedPosition_ = connectedAnchor_;
  // Chosen so that the connected side's world frame equals frameWorld now, which makes the
  // relative rotation start at identity.
  frameConnectedRotation_ = (connectedRotation.inverse() * frameWorld).normalized();
  referenceTaken_ = true;
}

// A is the connected side and B this body, the reverse of the order in which the Bullet limit
// constraint holds them. Callers must make sure this object has a body, because own is
// dereferenced without a test.
void ConfigurableJoint::worldFrames(Vec3& posA, Quat& rotA, Vec3& posB, Quat& rotB) const {
  const RigidBody* own = ownBody();
  const RigidBody* connected = connectedBody();
  const Vec3 connectedPosition = connected ? connected->position() : Vec3{};
  const Quat connectedRotation = connected ? connected->rotation() : Quat{};
  posA = connectedPosition + connectedRotation * frameConnectedPosition_;
  rotA = connectedRotation * frameConnectedRotation_;
  posB = own->position() + own->rotation() * frameOwnPosition_;
  rotB = own->rotation() * frameOwnRotation_;
}

Vec3 ConfigurableJoint::currentOffset() const {
  if (!ownBody()) return {};
  Vec3 posA, posB;
  Quat rotA, rotB;
  worldFrames(posA, rotA, posB, rotB);
  return rotA.inverse() * (posB - posA);
}

Quat ConfigurableJoint::currentRelativeRotation() const {
  if (!ownBody()) return {};
  Vec3 posA, posB;
  Quat rotA, rotB;
  worldFrames(posA, rotA, posB, rotB);
  return (rotA.inverse() * rotB).normalized();
}

// ---- motions and limits -------------------------------------------------------------------------

void ConfigurableJoint::setMotion(int axis, ConfigurableJointMotion motion) {
  // Indices 0 to 2 are linear x, y, z and 3 to 5 angular x, y, z; the index is not checked. Bullet
  // sees the change at the next applyToConstraints.
  motion_[axis] = motion;
  limitsDirty_ = true;
  wakeBodies();
}

void ConfigurableJoint::setLinearLimit(const SoftJointLimit& limit) {
  linearLimit_ = limit;
  limitsDirty_ = true;
  wakeBodies();
}

void ConfigurableJoint::setLinearLimitSpring(const SoftJointLimitSpring& spring) {
  linearLimitSpring_ = spring;
  limitsDirty_ = true;
  wakeBodies();
}

void ConfigurableJoint::setLowAngularXLimit(const SoftJointLimit& limit) {
  lowAngularXLimit_ = limit;
  limitsDirty_ = true;
  wakeBodies();
}

void ConfigurableJoint::setHighAngularXLimit(const SoftJointLimit& limit) {
  highAngularXLimit_ = limit;
  limitsDirty_ = true;
  wakeBodies();
}

void ConfigurableJoint::setAngularYLimit(const SoftJointLimit& limit) {
  angularYLimit_ = limit;
  limitsDirty_ = true;
  wakeBodies();
}

void ConfigurableJoint::setAngularZLimit(const SoftJointLimit& limit) {
  angularZLimit_ = limit;
  limitsDirty_ = true;
  wakeBodies();
}

void ConfigurableJoint::setEnableCollision(bool on) {
  if (on == enableCollision_) return;
  enableCollision_ = on;
  // Bullet takes the setting when a constraint is added: add it afresh.
  if (inWorld_) {
    // Outside the world nothing needs rebuilding, since createConstraints reads the flag when it
    // adds the constraint.
    destroyConstraints();
    physics_->structureChanged();
  }
}

void ConfigurableJoint::wakeBodies() {
  // Either body may be absent: the connected one when the joint holds to the world, this object's
  // own when it has no RigidBody.
  for (RigidBody* body : {ownBody(), connectedBody()})
    if (body) body->wakeIfSimulated();
}

// ---- Bullet constraints -------------------------------------------------------------------------

bool ConfigurableJoint::canSimulate() const {
  const RigidBody* own = ownBody();
  if (!own || !own->inWorld()) return false;
  // No connected body was ever asked for, so the world anchor serves as the other side. Past this
  // point a body was set, and it must still exist, be simulated and differ from this one.
  if (!hasConnectedBody_) return true;
  const RigidBody* connected = connectedBody();
  return connected && connected->inWorld() && connected != own;
}

void ConfigurableJoint::createConstraints(btRigidBody& worldAnchor) {
  RigidBody* own = ownBody();
  RigidBody* connected = connectedBody();
  btRigidBody& side = connected ? connected->bullet() : worldAnchor;
  btRigidBody& self = own->bullet();
  // Bullet's 6-DOF joint measures its Euler angles on the transpose of A⁻¹·B: with this body as
  // A they are the XYZ angles of this body relative to the connected one, as the limits expect.
  constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(self, side, btTransform::getIdentity(),
                                                                 btTransform::getIdentity(), RO_XYZ);
  // The drive takes the connected side first, the opposite order to the constraint above, so the
  // frames are passed to the two in opposite order as well.
  drive_ = std::make_unique<DriveConstraint>(side, self, *this);
  constrainedOwn_ = own;
  constrainedConnected_ = connected;
  // The new constraint knows none of the joint's limits, so this must be set before
  // applyToConstraints, which skips them otherwise. The constrained body pointers must be set by
  // then too.
  limitsDirty_ = true;
  physics_->world().dynamics().addConstraint(constraint_.get(), !enableCollision_);
  inWorld_ = true;
  // Drives need the length of a sub-step, not of the whole step: 0.02 s in 4 sub-steps gives 0.005
  // s. This call also adds the drive constraint if it is wanted.
  applyToConstraints(physics_->game().time().fixedDeltaTime() / static_cast<float>(physics_->subSteps()));
}

void ConfigurableJoint::destroyConstraints() {
  // The world holds raw pointers to both constraints, so they are taken out before being freed.
  // Calling this again does nothing, as inWorld_ is then false and the pointers are empty.
  if (inWorld_ && physics_) {
    btDynamicsWorld& world = physics_->world().dynamics();
    if (driveInWorld_) world.removeConstraint(drive_.get());
    world.removeConstraint(constraint_.get());
  }
  inWorld_ = false;
  driveInWorld_ = false;
  drive_.reset();
  constraint_.reset();
  constrainedOwn_ = constrainedConnected_ = nullptr;
}

void ConfigurableJoint::applyToConstraints(float h) {
  const RigidBody* own = constrainedOwn_;
  const RigidBody* connected = constrainedConnected_;
  // Frames live relative to the objects' origins; Bullet wants them in centre-of-mass frames.
  const btTransform inA = toBt(frameConnectedPosition_ - (connected ? connected->centerOfMass() : Vec3{}),
                               frameConnectedRotation_);
  // inA belongs to the connected side and inB to this body. The constraint has this body as its A,
  // hence the crossed comparison and setFrames(inB, inA) below.
  const btTransform inB = toBt(frameOwnPosition_ - own->centerOfMass(), frameOwnRotation_);
  // Setting the frames also works out the joint's angles and offsets from the bodies' poses,
  // which Bullet does afresh before every solve: only new frames need the call.
  if (!(constraint_->getFrameOffsetA() == inB) || !(constraint_->getFrameOffsetB() == inA))
    constraint_->setFrames(inB, inA);
  drive_->configure(inA, inB, h);
  placeDrive();
  // Keeps the bodies from falling asleep while the drive is still pulling them.
  if (driveInWorld_ && drive_->isPulling()) wakeBodies();
  // The joint solves with the larger of its two bodies' iteration counts, so the more demanding
  // body decides.
  const int iterations = std::max(own->solverIterations(), connected ? connected->solverIterations() : 0);
  constraint_->setOverrideNumSolverIterations(iterations);
  drive_->setOverrideNumSolverIterations(iterations);
  // Everything above is refreshed on each call; the limits below are rewritten only after a setter
  // or a rebuild has marked them.
  if (!limitsDirty_) return;
  limitsDirty_ = false;

  btVector3 lower, upper;
  const bool softLinear = linearLimitSpring_.spring > 0;
  for (int i = 0; i < 3; ++i) {
    ConfigurableJointMotion motion = motion_[i];
    // A soft limit is carried by the drive constraint's springs. A hard stop at the same place
    // would keep the spring from ever being stretched, so it is lifted here.
    if (motion == ConfigurableJointMotion::Limited && softLinear) motion = ConfigurableJointMotion::Free;
    limitsFor(motion, -linearLimit_.limit, linearLimit_.limit, lower[i], upper[i]);
    constraint_->setBounce(i, linearLimit_.bounciness);
  }
  constraint_->setLinearLowerLimit(lower);
  constraint_->setLinearUpperLimit(upper);

  // A limit of 120 degrees is cut to 89, about 1.553 radians, applied on both sides.
  const float y = std::min(angularYLimit_.limit, kMaxMiddleAxisLimit) * kDeg2Rad;
  const float z = angularZLimit_.limit * kDeg2Rad;
  // The x axis has separate bounds, and low must not exceed high, because Bullet reads lower above
  // upper as no limit.
  limitsFor(motion_[3], lowAngularXLimit_.limit * kDeg2Rad, highAngularXLimit_.limit * kDeg2Rad, lower[0], upper[0]);
  limitsFor(motion_[4], -y, y, lower[1], upper[1]);
  limitsFor(motion_[5], -z, z, lower[2], upper[2]);
  constraint_->setAngularLowerLimit(lower);
  constraint_->setAngularUpperLimit(upper);
  // Bullet keeps one bounce per axis, so the bouncier of the two x limits serves both ends.
  constraint_->setBounce(3, std::max(lowAngularXLimit_.bounciness, highAngularXLimit_.bounciness));
  constraint_->setBounce(4, angularYLimit_.bounciness);
  constraint_->setBounce(5, angularZLimit_.bounciness);
}

bool ConfigurableJoint::drivesAnything() const {
  using M = ConfigurableJointMotion;
  for (int i = 0; i < 3; ++i) {
    if (motion_[i] == M::Locked) continue;
    if (isDriving(linearDrive_[i]) || (motion_[i] == M::Limited && linearLimitSpring_.spring > 0)) return true;
  }
  // Here free means not Locked, so Limited axes count as drivable too.
  const bool free[3] = {motion_[3] != M::Locked, motion_[4] != M::Locked, motion_[5] != M::Locked};
  if (rotationDriveMode_ == RotationDriveMode::Slerp) return (free[0] || free[1] || free[2]) && isDriving(slerpDrive_);
  // One drive serves both y and z, so either of them being unlocked is enough.
  return (free[0] && isDriving(angularXDrive_)) || ((free[1] || free[2]) && isDriving(angularYZDrive_));
}

void ConfigurableJoint::placeDrive() {
  // A drive constraint without rows still costs the solver a visit per sub-step: it is in the
  // world only while a drive or a soft limit can give it rows.
  const bool wanted = drivesAnything();
  // Adding a constraint twice or removing an absent one is avoided by acting only on a change.
  if (wanted == driveInWorld_) return;
  btDynamicsWorld& world = physics_->world().dynamics();
  if (wanted) world.addConstraint(drive_.get(), !enableCollision_);
  else world.removeConstraint(drive_.get());
  driveInWorld_ = wanted;
}

void ConfigurableJoint::project() {
  if (projectionMode_ == JointProjectionMode::None) return;
  RigidBody* own = constrainedOwn_;
  Vec3 posA, posB;
  Quat rotA, rotB;
  worldFrames(posA, rotA, posB, rotB);
  // Linear: the offset along Locked axes beyond projectionDistance.
  const Vec3 offset = rotA.inverse() * (posB - posA);
  // Only Locked axes count as error; movement along Limited or Free axes is legitimate and is left
  // alone.
  Vec3 locked;
  for (int i = 0; i < 3; ++i)
    if (motion_[i] == ConfigurableJointMotion::Locked) locked[i] = offset[i];
  const float error = locked.length();
  // Moves just far enough to leave projectionDistance of error. An error of 0.5 with a distance of
  // 0.1 gives a factor of 0.8, a move of 0.4 and 0.1 remaining. rotA turns the correction from
  // joint axes to world axes.
  if (error > projectionDistance_) own->setPosition(own->position() - rotA * (locked * (1.f - projectionDistance_ / error)));
  // Angular: only when every angular axis is Locked, the turn beyond projectionAngle.
  for (int i = 3; i < 6; ++i)
    if (motion_[i] != ConfigurableJointMotion::Locked) return;
  const Quat relative = (rotA.inverse() * rotB).normalized();
  const float angle = angleBetween(Quat::identity(), relative);
  // Besides skipping small turns, this keeps the division below away from a zero angle. The
  // default bound of 180 degrees lets any turn pass.
  if (angle <= projectionAngle_) return;
  // Keeps the direction of the turn and shortens it: 40 degrees with a bound of 10 is interpolated
  // at 0.25.
  const Quat kept = slerp(Quat::identity(), relative, projectionAngle_ / angle);
  // Solves rotation * frameOwnRotation_ = rotA * kept for the body's rotation, since the joint
  // frame, not the body, must end at the bound.
  own->setRotation((rotA * kept * frameOwnRotation_.inverse()).normalized());
}

}  // namespace rl
