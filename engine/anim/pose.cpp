/*
 * Stores sparse poses by bone name and blends two of them. blendPoses() walks the bones named by
 * either pose and passes each to blendBone(), which fills a missing side from the skeleton's bind
 * pose through sideOf() and positionOf().
 */
#include "engine/anim/pose.h"

#include <cassert>

#include "engine/anim/skeleton.h"

namespace rl {

// Replacing a rotation keeps any position the bone already has. The lookup works on the
// string_view itself, so a string is built only for a new bone.
void Pose::setRotation(std::string_view bone, Quat rotation) {
  auto it = bones.find(bone);
  if (it == bones.end()) it = bones.emplace(std::string(bone), BonePose{}).first;
  it->second.rotation = rotation;
}

void Pose::setPosition(std::string_view bone, Vec3 position) {
  auto it = bones.find(bone);
  assert(it != bones.end() && "a bone's rotation goes into the pose before its position");
  it->second.position = position;
}

// The pointer leads into the map and stays valid while other bones are added, until this bone is
// removed.
const BonePose* Pose::find(std::string_view bone) const {
  auto it = bones.find(bone);
  return it == bones.end() ? nullptr : &it->second;
}

namespace {
/// `named` when the pose names the bone, else the bone's bind pose; nullopt
/// when neither knows it.
std::optional<BonePose> sideOf(const BonePose* named, const Skeleton::Bone* bind) {
  if (named) return *named;
  if (bind) return BonePose{bind->bindRotation, std::nullopt};
  return std::nullopt;
}

std::optional<Vec3> positionOf(const BonePose* named, const Skeleton::Bone* bind) {
  if (named && named->position) return named->position;
  if (bind) return bind->bindPosition;
  return std::nullopt;
}

// At least one of `from` and `to` must be non-null: when a side is empty, the other is
// dereferenced and returned whole, whatever `t` is.
BonePose blendBone(const BonePose* from, const BonePose* to, float t, const Skeleton::Bone* bind) {
  std::optional<BonePose> a = sideOf(from, bind), b = sideOf(to, bind);
  if (!a) return *to;
  if (!b) return *from;
  BonePose out{slerp(a->rotation, b->rotation, t), std::nullopt};
  const bool positioned = (from && from->position) || (to && to->position);
  if (positioned) {
    std::optional<Vec3> pa = positionOf(from, bind), pb = positionOf(to, bind);
    // Example: the bind height is 1 and only `to` has a position, at 0.8; a `t` of 0.25 gives
    // 0.95. A position on one side guarantees that pa or pb is set.
    out.position = !pa ? *pb : (!pb ? *pa : lerp(*pa, *pb, t));
  }
  return out;
}
}  // namespace

Pose blendPoses(const Pose& from, const Pose& to, float t, const Skeleton& skeleton) {
  Pose out;
  for (const auto& [name, bone] : from.bones)
    out.bones.emplace(name, blendBone(&bone, to.find(name), t, skeleton.find(name)));
  // Bones named by both poses were blended in the first loop, so only those new to `to` remain.
  for (const auto& [name, bone] : to.bones)
    if (!from.find(name)) out.bones.emplace(name, blendBone(nullptr, &bone, t, skeleton.find(name)));
  return out;
}

}  // namespace rl
