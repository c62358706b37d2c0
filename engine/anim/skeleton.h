#pragma once
// Skeleton: the named bones of a rig and their bind (rest) pose.
//
// A bone is an ordinary scene node. The bones of a skeleton are its root bone
// and every transform below it; the root bone is the descendant named by the
// constructor ("mixamorig:Hips"), or, with no name, every transform below the
// skeleton's own object. Bones are looked up by name; when two share a name
// the first in depth-first order (parents before children, children in
// order) wins.
//
// The bind pose is each bone's local pose when the skeleton scanned its
// subtree: in awake() (a template's tree is complete by then) or on rebind().
// Bones made after the scan are not bones of the skeleton until rebind().
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace rl {

class Skeleton : public Behaviour {
 public:
  struct Bone {
    std::string name;
    Ref<Transform> transform;
    Vec3 bindPosition;  ///< local
    Quat bindRotation;  ///< local
    /// Rotation of the bone's parent relative to the skeleton's object, at bind.
    Quat parentBindRotation;
  };

  /// `rootBoneName`: the descendant whose subtree holds the bones; empty: all descendants.
  explicit Skeleton(std::string rootBoneName = {}) : rootBoneName_(std::move(rootBoneName)) {}

  /// Scans the bones again and records their current local poses as the bind pose.
  void rebind();
  /// Changes on every rebind(): whoever keeps bones by index binds them again.
  uint64_t binding() const { return binding_; }

  /// The bone's transform, or nullptr when the skeleton has no such bone (or it is gone).
  Transform* bone(std::string_view name) const;
  bool hasBone(std::string_view name) const { return find(name) != nullptr; }
  /// The bone record, or nullptr.
  const Bone* find(std::string_view name) const;
  /// Every bone, depth-first.
  const std::vector<Bone>& bones() const { return bones_; }
  /// The root bone, or nullptr before a successful scan.
  Transform* rootBone() const;

  /// Puts every bone back at its bind pose.
  void resetToBindPose();

  /// `delta`, a rotation about axes of the skeleton's object as they lie in
  /// the bind pose, expressed in the frame of `bone`'s parent at bind: the
  /// rotation to put in front of the bone's local rotation so that it turns by
  /// `delta` while its ancestors are at bind, and along with them otherwise.
  /// Identity for an unknown bone.
  Quat deltaInParentFrame(std::string_view bone, Quat delta) const;
  /// The same for a bone record of this skeleton.
  static Quat deltaInParentFrame(const Bone& bone, Quat delta);
  /// The bone's local rotation once it is turned by `delta` (as above) from its bind rotation.
  Quat bindRotationTurnedBy(std::string_view bone, Quat delta) const;

 protected:
  void awake() override { rebind(); }

 private:
  void collect(Transform& node, const Quat& skeletonInverse);

  std::string rootBoneName_;
  std::vector<Bone> bones_;
  std::map<std::string, size_t, std::less<>> byName_;
  uint64_t binding_ = 0;
};

}  // namespace rl
