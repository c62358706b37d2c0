/*
 * Answers world reads by recursing up the parent chain without caching, so a parent's move shows
 * in its descendants at the next read. World setters go the other way, through the parent's
 * inverse into the local fields. Ordinary writes then take a fresh stamp in markWritten(), which
 * poseVersion() reads back, while the silent setters skip it. setParent() combines all this and
 * also keeps the sibling lists and the game up to date.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/game.h"
#include "engine/core/object.h"

namespace rl {

namespace {
// A zero divisor gives 0, not infinity or NaN, so an axis flattened by scale 0 maps back to 0.
Vec3 divide(Vec3 a, Vec3 b) {
  auto safe = [](float x, float y) { return y == 0 ? 0.f : x / y; };
  return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}
}  // namespace

void Transform::markWritten() { writeStamp_ = gameObject_->game().nextPoseStamp(); }

// ---- world pose ---------------------------------------------------------------------------------

Vec3 Transform::position() const {
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::lossyScale() const {
  return parent_ ? scale(parent_->lossyScale(), localScale_) : localScale_;
}

// Reads only the parent's chain, not this transform's own pose, so callers may pass their own
// local fields as outputs.
void Transform::worldPoseToLocal(Vec3 position, Quat rotation, Vec3& localPos, Quat& localRot) const {
  localPos = parent_ ? parent_->inverseTransformPoint(position) : position;
  // Rotation products drift from unit length by rounding. Normalizing keeps the stored value a
  // unit, which inverse() relies on because it only negates x, y and z.
  localRot = parent_ ? (parent_->rotation().inverse() * rotation).normalized() : rotation;
}

void Transform::setPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
  markWritten();
}

void Transform::setRotation(Quat world) {
  localRotation_ = parent_ ? (parent_->rotation().inverse() * world).normalized() : world;
  markWritten();
}

void Transform::setPositionAndRotation(Vec3 position, Quat rotation) {
  worldPoseToLocal(position, rotation, localPosition_, localRotation_);
  markWritten();
}

Vec3 Transform::eulerAngles() const { return rotation().eulerAngles(); }

void Transform::setEulerAngles(Vec3 degrees) { setRotation(Quat::fromEuler(degrees)); }

// ---- local pose ---------------------------------------------------------------------------------

void Transform::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  markWritten();
}

void Transform::setLocalRotation(Quat q) {
  localRotation_ = q;
  markWritten();
}

void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  markWritten();
}

void Transform::setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::fromEuler(degrees)); }

// ---- axes and conversions -----------------------------------------------------------------------

Vec3 Transform::forward() const { return rotation() * Vec3::forward(); }
Vec3 Transform::right() const { return rotation() * Vec3::right(); }
Vec3 Transform::up() const { return rotation() * Vec3::up(); }

Vec3 Transform::transformPoint(Vec3 local) const {
  Vec3 inParent = localRotation_ * scale(localScale_, local) + localPosition_;
  return parent_ ? parent_->transformPoint(inParent) : inParent;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  // Undoes transformPoint() from the root down, each level in reverse: position, rotation, scale.
  // With position 1, no rotation and scale 2 on an axis, 5 in the parent becomes (5 - 1) / 2 = 2.
  Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
  return divide(localRotation_.inverse() * (inParent - localPosition_), localScale_);
}

Vec3 Transform::transformDirection(Vec3 local) const { return rotation() * local; }

Vec3 Transform::inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

// ---- hierarchy ----------------------------------------------------------------------------------

bool Transform::isChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
  // isChildOf() also counts the transform itself, so self-parenting is caught too; a cycle would
  // make the walks up parent_ endless.
  assert((!parent || !parent->isChildOf(*this)) && "a transform cannot be parented below itself");
  assert((!parent || &parent->gameObject().game() == &gameObject_->game()) &&
         "parent belongs to another game");
  if (parent == parent_) return;
  // Read these while the old parent is still linked; once parent_ changes they would compose
  // through the new chain.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();

  Transform* oldParent = parent_;
  if (oldParent) {
    auto& siblings = oldParent->children_;
    // siblingIndex_ must match the list position here. Erasing index 1 of four moves the former 2
    // and 3 down, so renumbering starts at 1.
    siblings.erase(siblings.begin() + siblingIndex_);
    renumber(siblings, static_cast<size_t>(siblingIndex_));
  }
  parent_ = parent;
  if (parent_) {
    siblingIndex_ = static_cast<int>(parent_->children_.size());
    parent_->children_.push_back(this);
  }

  if (keepWorldPose) {
    worldPoseToLocal(worldPos, worldRot, localPosition_, localRotation_);
    // World scale 6 under a parent scale of 2 stores 3; under 0 it stores 0, and the old scale is
    // lost.
    localScale_ = parent_ ? divide(worldScale, parent_->lossyScale()) : worldScale;
  }
  markWritten();
  gameObject_->game().parentChanged(*gameObject_, oldParent);
}

void Transform::renumber(const std::vector<Transform*>& siblings, size_t from) {
  for (size_t i = from; i < siblings.size(); ++i) siblings[i]->siblingIndex_ = static_cast<int>(i);
}

Transform* Transform::find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  // Sibling names may repeat: for "a/b", a first "a" without a "b" below it is passed over and the
  // next "a" is tried.
  for (Transform* c : children_) {
    if (c->gameObject_->name() != head) continue;
    if (slash == std::string_view::npos) return c;
    if (Transform* found = c->find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// ---- write tracking -----------------------------------------------------------------------------

uint64_t Transform::poseVersion() const {
  // Stamps come from one game-wide increasing clock, so the newest stamp in the
  // chain grows on any write to the chain, including a reparenting.
  uint64_t newest = writeStamp_;
  for (const Transform* t = parent_; t; t = t->parent_) newest = std::max(newest, t->writeStamp_);
  return newest;
}

void Transform::setWorldPoseSilently(Vec3 position, Quat rotation) {
  worldPoseToLocal(position, rotation, localPosition_, localRotation_);
}

void Transform::setLocalPoseSilently(Vec3 position, Quat rotation) {
  localPosition_ = position;
  localRotation_ = rotation;
}

}  // namespace rl
