/*
 * Couples a game object to a btRigidBody and keeps mass, shape, pose and forces in step between
 * them. Bullet's pose sits at the centre of mass and the object's at its own origin, so each
 * crossing goes through objectPose or setObjectPose with the current centerOfMass_; the
 * transform's pose version tells which side is newer. Forces and move targets gather until
 * clearStepForces, while applyStepForces and advanceKinematicMove spend them in portions. Changes
 * of kind wait in shapeDirty_ for rebuildShape, and later edits of child poses call ownCompound
 * first, since a compound may be shared with other bodies.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/game.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/compound_shapes.h"
#include "engine/physics/contact_rules.h"
#include "engine/physics/mass_properties.h"
#include "engine/physics/physics.h"

namespace rl {
namespace {

// Speeds below which a body starts counting towards sleep (Bullet's own defaults, 0.8 m/s and
// 1 rad/s, would put a slowly rolling bike to sleep).
constexpr float kSleepLinearSpeed = 0.1f;
constexpr float kSleepAngularSpeed = 0.1f;

bool isZero(Vec3 v) { return v.x == 0 && v.y == 0 && v.z == 0; }

}  // namespace

RigidBody::RigidBody() {
  // A body needs a shape from the start, so it gets an empty compound until rebuildShape supplies
  // the real one. There is no motion state: poses are read from and written to body_ directly.
  compound_ = std::make_shared<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(), toBt(inertia_));
  info.m_linearSleepingThreshold = kSleepLinearSpeed;
  info.m_angularSleepingThreshold = kSleepAngularSpeed;
  body_ = std::make_unique<btRigidBody>(info);
  body_->setUserPointer(this);
  // Ray queries skip objects whose index is kUntagged, so the tag is what makes this body visible
  // to them.
  body_->setUserIndex(kBodyTag);
}

RigidBody::~RigidBody() {
  if (physics_ && registered_) physics_->remove(*this);
}

// Until this runs physics_ is null, which is why code that can be called earlier checks it.
void RigidBody::awake() { physics_ = &physicsOf(game()); }

void RigidBody::onEnable() {
  if (physics_) physics_->add(*this);
}

void RigidBody::onDisable() {
  if (physics_) physics_->remove(*this);
}

// ---- mass ---------------------------------------------------------------------------------------

void RigidBody::setMass(float kilograms) {
  assert(kilograms > 0);
  // For an unchanged shape the moments grow in proportion to mass: going from 2 kg to 6 kg triples
  // them. mass_ must stay above zero, as it is the divisor here and in addForce.
  inertia_ *= kilograms / mass_;
  mass_ = kilograms;
  applyBulletFlags();
}

void RigidBody::setCenterOfMass(Vec3 local) {
  // The flag makes rebuildShape keep this point instead of the one it computes from the colliders.
  centerOfMassSet_ = true;
  shiftCenterOfMass(local);
}

void RigidBody::resetCenterOfMass() {
  centerOfMassSet_ = false;
  shiftCenterOfMass(automaticCenterOfMass_);
}

void RigidBody::shiftCenterOfMass(Vec3 local) {
  // Pose and velocity are taken before centerOfMass_ changes, since all three are computed from
  // the old centre. Bullet's linear velocity is that of the centre of mass, so it has to become
  // that of the new point: at 2 rad/s about z, a centre moved 0.5 m along x gains 1 m/s along y.
  // Without this the motion of the body would jump.
  const Vec3 position = this->position();
  const Quat rotation = this->rotation();
  const Vec3 velocityThere = pointVelocity(position + rotation * local);
  centerOfMass_ = local;
  // With a rebuild pending the children are left alone; rebuildShape places them around the new
  // centre.
  if (!shapeDirty_) {
    ownCompound();
    for (int i = 0; i < static_cast<int>(members_.size()); ++i)
      compound_->updateChildTransform(
          i, toBt(members_[i]->poseInBodyPosition_ - local, members_[i]->poseInBodyRotation_), false);
    // The loop passes false to skip this work per child, so it is done once here, before
    // setObjectPose refreshes the broadphase box from the shape.
    compound_->recalculateLocalAabb();
  }
  setObjectPose(position, rotation, /*teleport=*/true);
  body_->setLinearVelocity(toBt(velocityThere));
  if (inWorld_) {
    // Cached contacts hold points in the old centre-of-mass frame: let them be found afresh.
    btDynamicsWorld& world = physics_->world().dynamics();
    if (btBroadphaseProxy* proxy = body_->getBroadphaseHandle())
      world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, world.getDispatcher());
    body_->activate(true);
  }
}

Vec3 RigidBody::worldCenterOfMass() const { return position() + rotation() * centerOfMass_; }

void RigidBody::setSolverIterations(int iterations) { solverIterations_ = std::max(1, iterations); }

// ---- kind ---------------------------------------------------------------------------------------

void RigidBody::setCollisionDetection(CollisionDetection mode) {
  collisionDetection_ = mode;
  applyBulletFlags();
}

void RigidBody::setKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  hasMoveTarget_ = false;
  // Bullet wants a body out of the world while its kind changes.
  shapeDirty_ = true;
  // Bullet's flags are not touched here: rebuildShape applies them through applyBulletFlags. A
  // body not registered yet keeps shapeDirty_ set until then.
  if (registered_) physics_->structureChanged();
}

void RigidBody::setUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  applyBulletFlags();
}

// Writes all settings to Bullet afresh from the fields, so it can be called after any change.
// rebuildShape calls it last because mass, inertia and the extents used below must be current.
void RigidBody::applyBulletFlags() {
  int flags = body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body_->setCollisionFlags(flags);
  if (isKinematic_) {
    // Zero mass gives Bullet an inverse mass of zero, so contacts and joints cannot push a
    // kinematic body.
    body_->setMassProps(0.f, btVector3(0, 0, 0));
    body_->setActivationState(DISABLE_DEACTIVATION);
  } else {
    body_->setMassProps(mass_, toBt(inertia_));
    // setActivationState ignores calls while the state is DISABLE_DEACTIVATION, so leaving that
    // state has to be forced.
    if (body_->getActivationState() == DISABLE_DEACTIVATION) body_->forceActivationState(ACTIVE_TAG);
  }
  const Vec3 gravity = physics_ && useGravity_ ? physics_->gravity() : Vec3{};
  // Without this flag Bullet would give the body the world's gravity when it is added to the
  // world, undoing setUseGravity(false).
  body_->setFlags(useGravity_ ? body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                              : body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body_->setGravity(toBt(gravity));
  body_->setDamping(0.f, 0.f);  // drag is applied per sub-step in applyStepForces
  // Swept tests start once a body moves more than half its thinnest extent in one integration
  // step. An extent of 0.2 gives a threshold of 0.1 and a sphere of radius 0.08, which fits inside
  // the shape. An empty compound has no extents to use, and a threshold of 0 switches the sweep
  // off.
  if (collisionDetection_ == CollisionDetection::Continuous && compound_->getNumChildShapes() > 0) {
    btVector3 lo, hi;
    compound_->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 size = hi - lo;
    const float smallest = std::min({size.x(), size.y(), size.z()});
    body_->setCcdMotionThreshold(0.5f * smallest);
    body_->setCcdSweptSphereRadius(0.4f * smallest);
  } else {
    body_->setCcdMotionThreshold(0.f);
  }
  // The world inertia tensor is derived from the local moments just set; addTorque may read it
  // before the next step.
  body_->updateInertiaTensor();
}

// ---- shape --------------------------------------------------------------------------------------

void RigidBody::rebuildShape() {
  Vec3 position;
  Quat rotation;
  // Read with the old centre of mass; once centerOfMass_ changes, the same Bullet transform would
  // give another object position.
  objectPose(position, rotation);
  std::vector<ShapePart> parts;
  for (Collider* member : members_)
    parts.push_back({member->shape_.get(), member->poseInBodyPosition_, member->poseInBodyRotation_});
  const MassProperties mass = computeMassProperties(parts, mass_);
  automaticCenterOfMass_ = mass.centerOfMass;
  // Bullet needs positive moments; a thin plate or a line of spheres can give a zero one.
  const float floor = 1e-6f * mass_;
  inertia_ = {std::max(mass.inertia.x, floor), std::max(mass.inertia.y, floor), std::max(mass.inertia.z, floor)};
  if (!centerOfMassSet_) centerOfMass_ = automaticCenterOfMass_;

  std::vector<CompoundChild> children;
  // Children are placed relative to the centre of mass, because Bullet takes a body's origin to be
  // that point.
  for (Collider* member : members_)
    children.push_back({member->shape_, toBt(member->poseInBodyPosition_ - centerOfMass_, member->poseInBodyRotation_)});
  compound_ = physics_->compoundShapes().get(children, compoundShared_);
  body_->setCollisionShape(compound_.get());
  // Kept so that ownCompound can build an identical private copy later.
  compoundChildren_ = std::move(children);
  // A snapshot in child order: members_ may change before the next rebuild, while Bullet keeps
  // reporting indices of the present compound.
  childColliders_ = members_;
  setObjectPose(position, rotation, /*teleport=*/true);
  applyBulletFlags();
  shapeDirty_ = false;
}

void RigidBody::updateMemberPose(const Collider& member) {
  if (shapeDirty_) return;  // the pending rebuild reads the new pose
  auto it = std::find(members_.begin(), members_.end(), &member);
  if (it == members_.end()) return;
  ownCompound();
  // While shapeDirty_ is false, a member's place in members_ is its child index. Only the child
  // moves here; mass, inertia and centre of mass stay as the last rebuild left them.
  compound_->updateChildTransform(static_cast<int>(it - members_.begin()),
                                  toBt(member.poseInBodyPosition_ - centerOfMass_, member.poseInBodyRotation_));
  if (inBroadphase()) physics_->world().dynamics().updateSingleAabb(body_.get());  // asleep, Bullet would not
}

void RigidBody::ownCompound() {
  // Copy on write: editing a shared compound would also move the colliders of the other bodies
  // using it. compoundChildren_ still describes the compound here, as edits come only after this
  // call.
  if (!compoundShared_) return;
  // Built as the shared one was, from the same children: the same tree and revision, so
  // Bullet's cached collision algorithms carry on as if the compound had been this one all along.
  compound_ = CompoundShapes::build(compoundChildren_);
  compoundShared_ = false;
  body_->setCollisionShape(compound_.get());
}

Collider* RigidBody::childCollider(int index) const {
  // Index -1, which a ray hit without shape info yields, gives nullptr like any other index out of
  // range.
  return index >= 0 && index < childCount() ? childColliders_[static_cast<size_t>(index)] : nullptr;
}

void RigidBody::forgetChild(const Collider& member) {
  // The entry is nulled rather than erased, so the colliders after it keep the indices Bullet
  // knows them by.
  for (Collider*& child : childColliders_)
    if (child == &member) child = nullptr;
}

// ---- pose ---------------------------------------------------------------------------------------

void RigidBody::objectPose(Vec3& position, Quat& rotation) const {
  const btTransform& t = body_->getWorldTransform();
  rotation = toRl(t.getRotation());
  // Inverse of setObjectPose: the offset is turned into world space before it is subtracted. With
  // the centre 1 above the origin and a body rolled 90 degrees about z, the centre lies at (-1, 0,
  // 0) from the origin.
  position = toRl(t.getOrigin()) - rotation * centerOfMass_;
}

void RigidBody::setObjectPose(Vec3 position, Quat rotation, bool teleport) {
  const btTransform t = toBt(position + rotation * centerOfMass_, rotation);
  body_->setWorldTransform(t);
  // For kinematic bodies Bullet derives velocity from the gap between the interpolation transform
  // and the world transform. A teleport closes the gap so that no speed results; a kinematic move
  // leaves it open so that contacts feel the motion.
  if (teleport) body_->setInterpolationWorldTransform(t);
  body_->updateInertiaTensor();
  if (inBroadphase()) physics_->world().dynamics().updateSingleAabb(body_.get());
}

bool RigidBody::inBroadphase() const { return inWorld_ && body_->getBroadphaseHandle(); }

void RigidBody::markTransformSeen() { seenPoseVersion_ = transform().poseVersion(); }

void RigidBody::pullPoseFromTransform() {
  setObjectPose(transform().position(), transform().rotation(), /*teleport=*/true);
  markTransformSeen();
  wakeIfSimulated();
}

void RigidBody::pushPoseToTransform() {
  Vec3 position;
  Quat rotation;
  objectPose(position, rotation);
  transform().setWorldPoseSilently(position, rotation);
  // Taken after the write, so the body's own update is not mistaken for a move made by the game.
  markTransformSeen();
}

Vec3 RigidBody::position() const {
  // The transform wins while the body is out of the world or when the game has moved the object
  // since the last sync. Otherwise Bullet's pose is the newer one, for instance between sub-steps.
  if (!inWorld_ || transform().poseVersion() != seenPoseVersion_) return transform().position();
  Vec3 position;
  Quat rotation;
  objectPose(position, rotation);
  return position;
}

Quat RigidBody::rotation() const {
  if (!inWorld_ || transform().poseVersion() != seenPoseVersion_) return transform().rotation();
  return toRl(body_->getWorldTransform().getRotation());
}

void RigidBody::setPosition(Vec3 position) {
  // Fetched before markTransformSeen: a rotation the game has set on the transform but not yet
  // synced would otherwise be lost.
  const Quat rotation = this->rotation();
  setObjectPose(position, rotation, /*teleport=*/true);
  transform().setWorldPoseSilently(position, rotation);
  markTransformSeen();
  wakeIfSimulated();
}

void RigidBody::setRotation(Quat rotation) {
  const Vec3 position = this->position();
  rotation = rotation.normalized();
  setObjectPose(position, rotation, /*teleport=*/true);
  transform().setWorldPoseSilently(position, rotation);
  markTransformSeen();
  wakeIfSimulated();
}

void RigidBody::movePosition(Vec3 position) {
  if (!isKinematic_ || !inWorld_) return setPosition(position);
  // Only the first move call of a step records the start. Later calls replace the target, and a
  // rotation target already set by moveRotation survives.
  if (!hasMoveTarget_) {
    objectPose(moveStartPosition_, moveStartRotation_);
    // The rotation target starts out as the present one, so a move of position alone does not turn
    // the body.
    moveTargetRotation_ = moveStartRotation_;
    hasMoveTarget_ = true;
  }
  moveTargetPosition_ = position;
}

void RigidBody::moveRotation(Quat rotation) {
  if (!isKinematic_ || !inWorld_) return setRotation(rotation);
  if (!hasMoveTarget_) {
    objectPose(moveStartPosition_, moveStartRotation_);
    moveTargetPosition_ = moveStartPosition_;
    hasMoveTarget_ = true;
  }
  moveTargetRotation_ = rotation.normalized();
}

void RigidBody::advanceKinematicMove(float progress) {
  if (!hasMoveTarget_) return;
  // Interpolates from the recorded start, not from the current pose, so rounding does not build
  // up. From x = 0 to x = 2, a progress of 0.25 gives x = 0.5.
  setObjectPose(lerpUnclamped(moveStartPosition_, moveTargetPosition_, progress),
                slerp(moveStartRotation_, moveTargetRotation_, progress), /*teleport=*/false);
}

// ---- velocity -----------------------------------------------------------------------------------

Vec3 RigidBody::velocity() const { return toRl(body_->getLinearVelocity()); }

void RigidBody::setVelocity(Vec3 velocity) {
  body_->setLinearVelocity(toBt(velocity));
  wakeIfSimulated();
}

Vec3 RigidBody::angularVelocity() const { return toRl(body_->getAngularVelocity()); }

void RigidBody::setAngularVelocity(Vec3 angularVelocity) {
  body_->setAngularVelocity(toBt(angularVelocity));
  wakeIfSimulated();
}

Vec3 RigidBody::pointVelocity(Vec3 worldPoint) const {
  return velocity() + cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// ---- sleeping -----------------------------------------------------------------------------------

bool RigidBody::isSleeping() const { return inWorld_ && body_->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::sleep() {
  if (!inWorld_ || isKinematic_) return;
  // Speeds are cleared first, so the body does not resume its old motion when something wakes it.
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() {
  if (inWorld_) body_->activate(true);
}

void RigidBody::wakeIfSimulated() {
  // Kinematic bodies need no waking, since applyBulletFlags already bars them from deactivation.
  if (inWorld_ && !isKinematic_) body_->activate(true);
}

// ---- forces -------------------------------------------------------------------------------------

void RigidBody::addForce(Vec3 force, ForceMode mode) {
  // A zero force returns early so that calling this every step does not keep a resting body awake.
  if (isKinematic_ || isZero(force)) return;
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: acceleration_ += force; break;
    // Impulses and velocity changes act at once, whereas forces and accelerations wait for
    // applyStepForces. An impulse of 100 on 200 kg adds 0.5 m/s.
    case ForceMode::Impulse: body_->setLinearVelocity(body_->getLinearVelocity() + toBt(force / mass_)); break;
    case ForceMode::VelocityChange: body_->setLinearVelocity(body_->getLinearVelocity() + toBt(force)); break;
  }
  wakeIfSimulated();
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode) {
  if (isKinematic_ || isZero(torque)) return;
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Acceleration: angularAcceleration_ += torque; break;
    case ForceMode::Impulse:
      body_->setAngularVelocity(body_->getAngularVelocity() + body_->getInvInertiaTensorWorld() * toBt(torque));
      break;
    case ForceMode::VelocityChange: body_->setAngularVelocity(body_->getAngularVelocity() + toBt(torque)); break;
  }
  wakeIfSimulated();
}

void RigidBody::addRelativeForce(Vec3 force, ForceMode mode) { addForce(rotation() * force, mode); }

void RigidBody::addRelativeTorque(Vec3 torque, ForceMode mode) { addTorque(rotation() * torque, mode); }

void RigidBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  addForce(force, mode);
  // The lever arm starts at the centre of mass: 10 N along y applied 2 m along x gives a torque of
  // 20 about z. A force through the centre gives zero torque, which addTorque drops.
  addTorque(cross(worldPoint - worldCenterOfMass(), force), mode);
}

void RigidBody::applyStepForces(float h) {
  if (!inWorld_ || !body_->isActive()) return;  // asleep and untouched: adding a force wakes it
  // Adds one sub-step's share: 400 N on 200 kg over 0.005 s is 0.01 m/s. Gravity is not included,
  // as Bullet adds it itself.
  btVector3 v = body_->getLinearVelocity() + toBt(force_ / mass_ + acceleration_) * h;
  btVector3 w = body_->getAngularVelocity() +
                (body_->getInvInertiaTensorWorld() * toBt(torque_) + toBt(angularAcceleration_)) * h;
  // The exponentials are cached and recomputed only when a drag value or the sub-step length
  // changes.
  if (decayDrag_ != drag_ || decayAngularDrag_ != angularDrag_ || decayStep_ != h) {
    decayDrag_ = drag_;
    decayAngularDrag_ = angularDrag_;
    decayStep_ = h;
    // Exponential decay composes exactly, so drag over a step does not depend on the sub-step
    // count: at drag 0.5, four sub-steps of 0.005 s keep exp(-0.01), about 99%, as one of 0.02 s
    // would. It cannot reverse the motion, however large the drag.
    linearDecay_ = std::exp(-drag_ * h);
    angularDecay_ = std::exp(-angularDrag_ * h);
  }
  v *= linearDecay_;
  w *= angularDecay_;
  body_->setLinearVelocity(v);
  body_->setAngularVelocity(w);
  clampAngularVelocity();
}

void RigidBody::clampAngularVelocity() {
  // An infinite limit means no limit.
  if (!std::isfinite(maxAngularVelocity_)) return;
  const btVector3 w = body_->getAngularVelocity();
  const float speed = w.length();
  // The whole vector is scaled, which keeps the spin axis: a speed of 100 under a limit of 50 is
  // halved.
  if (speed > maxAngularVelocity_) body_->setAngularVelocity(w * (maxAngularVelocity_ / speed));
}

void RigidBody::clearStepForces() {
  // The sums must last through all sub-steps of a step; cleared after the first of four, a force
  // would deliver a quarter of its effect.
  force_ = torque_ = acceleration_ = angularAcceleration_ = {};
  hasMoveTarget_ = false;
}

}  // namespace rl
