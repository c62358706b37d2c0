/*
 * Flattens the subtree below a scene object into a depth-first list of bones with their bind
 * poses, and indexes that list by name. A scan clears and refills the list and the index together,
 * so the positions held by the map match the vector. The rotation helpers work from the recorded
 * bind rotations, not from the current pose.
 */
#include "engine/anim/skeleton.h"

#include "engine/core/game.h"
#include "engine/core/object.h"

namespace rl {

namespace {
// Tests each child before its subtree, so a match deep below an earlier sibling wins over a later
// direct child; the starting node itself is not tested.
Transform* findDescendant(Transform& node, std::string_view name) {
  for (int i = 0; i < node.childCount(); ++i) {
    Transform& child = *node.child(i);
    if (child.gameObject().name() == name) return &child;
    if (Transform* found = findDescendant(child, name)) return found;
  }
  return nullptr;
}
}  // namespace

// Advances binding_ even when the root bone is not found: the old indices are void either way, and
// the list then stays empty.
void Skeleton::rebind() {
  ++binding_;
  bones_.clear();
  byName_.clear();
  Transform& self = transform();
  const Quat skeletonInverse = self.rotation().inverse();
  if (rootBoneName_.empty()) {
    for (int i = 0; i < self.childCount(); ++i) collect(*self.child(i), skeletonInverse);
    return;
  }
  Transform* root = findDescendant(self, rootBoneName_);
  if (!root) {
    game().log().error("Skeleton '{}': no root bone '{}' below it", gameObject().name(), rootBoneName_);
    return;
  }
  collect(*root, skeletonInverse);
}

void Skeleton::collect(Transform& node, const Quat& skeletonInverse) {
  const std::string& name = node.gameObject().name();
  byName_.emplace(name, bones_.size());  // keeps the first bone of a name
  // World rotation; taking the skeleton's own out of it keeps the record independent of how the
  // object is turned. With skeleton and parent both at 90 degrees about Y, identity is stored.
  const Quat parentRotation = node.parent() ? node.parent()->rotation() : Quat::identity();
  bones_.push_back(Bone{name, &node, node.localPosition(), node.localRotation(),
                        (skeletonInverse * parentRotation).normalized()});
  for (int i = 0; i < node.childCount(); ++i) collect(*node.child(i), skeletonInverse);
}

const Skeleton::Bone* Skeleton::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &bones_[it->second];
}

Transform* Skeleton::bone(std::string_view name) const {
  const Bone* b = find(name);
  return b ? b->transform.get() : nullptr;
}

Transform* Skeleton::rootBone() const { return bones_.empty() ? nullptr : bones_.front().transform.get(); }

void Skeleton::resetToBindPose() {
  for (const Bone& b : bones_)
    if (Transform* t = b.transform.get()) {
      t->setLocalPosition(b.bindPosition);
      t->setLocalRotation(b.bindRotation);
    }
}

Quat Skeleton::deltaInParentFrame(std::string_view bone, Quat delta) const {
  const Bone* b = find(bone);
  return b ? deltaInParentFrame(*b, delta) : Quat::identity();
}

Quat Skeleton::deltaInParentFrame(const Bone& bone, Quat delta) {
  // Conjugating by the parent's bind rotation turns an axis of the skeleton's
  // frame into the same axis seen from the parent.
  const Quat& p = bone.parentBindRotation;
  return (p.inverse() * delta * p).normalized();
}

Quat Skeleton::bindRotationTurnedBy(std::string_view bone, Quat delta) const {
  const Bone* b = find(bone);
  if (!b) return Quat::identity();
  return (deltaInParentFrame(bone, delta) * b->bindRotation).normalized();
}

}  // namespace rl
