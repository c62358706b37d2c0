/*
 * Links a collider to its game's physics and keeps its shape and its pose relative to a body.
 * awake must run before onEnable, which adds nothing while physics_ is null. Shape changes set a
 * dirty flag that rebuildShape clears, and worldShapeTransform relies on the pose updatePoseInBody
 * stored.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/game.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

namespace rl {
namespace {

Vec3 absolute(Vec3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

bool nearlyEqual(Vec3 a, Vec3 b) { return (a - b).sqrLength() < 1e-12f; }
// q and -q are the same rotation, so the sign of the dot product is ignored.
bool nearlyEqual(Quat a, Quat b) { return std::abs(dot(a, b)) > 1.f - 1e-7f; }

}  // namespace

Collider::Collider() = default;

Collider::~Collider() {
  if (physics_ && registered_) physics_->remove(*this);
}

void Collider::awake() { physics_ = &physicsOf(game()); }

void Collider::onEnable() {
  if (physics_) physics_->add(*this);
}

void Collider::onDisable() {
  if (physics_) physics_->remove(*this);
}

void Collider::setTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (registered_) physics_->structureChanged();
}

void Collider::setLayer(int layer) {
  assert(layer >= 0 && layer < 32);
  layer_ = layer;
}

void Collider::shapeChanged() {
  shapeDirty_ = true;
  if (registered_) physics_->structureChanged();
}

void Collider::rebuildShape() {
  // A mirrored object has negative scale, which would otherwise reach makeShape as negative sizes.
  shape_ = makeShape(absolute(transform().lossyScale()));
  shapeDirty_ = false;
}

// Needs body_ set. Comparing with the last stored pose, not the last one seen, lets tiny moves add
// up until they count as a change.
bool Collider::updatePoseInBody() {
  const Transform& bodyTransform = body_->transform();
  const Quat bodyRotation = bodyTransform.rotation();
  const Quat inverse = bodyRotation.inverse();
  // Only the body's position and rotation are undone, not its scale, so the offset stays in world
  // units and worldShapeTransform can add it back unscaled.
  const Vec3 position = inverse * (transform().transformPoint(shapeCenter()) - bodyTransform.position());
  const Quat rotation = (inverse * transform().rotation()).normalized();
  if (nearlyEqual(position, poseInBodyPosition_) && nearlyEqual(rotation, poseInBodyRotation_)) return false;
  poseInBodyPosition_ = position;
  poseInBodyRotation_ = rotation;
  return true;
}

btTransform Collider::worldShapeTransform() const {
  if (body_) {
    Vec3 position;
    Quat rotation;
    body_->objectPose(position, rotation);
    return toBt(position + rotation * poseInBodyPosition_, rotation * poseInBodyRotation_);
  }
  return toBt(transform().transformPoint(shapeCenter()), transform().rotation());
}

}  // namespace rl
