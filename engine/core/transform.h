#pragma once
// Position, rotation and scale of a GameObject within the object tree.
//
// Each transform stores its pose relative to its parent (local); world values
// are composed up the parent chain on every read. A point maps to world space as
//   world = parent(localRotation * (localScale ⊙ p) + localPosition),
// so points are exact under non-uniform scale; rotations ignore scale.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace rl {

class GameObject;

class Transform : public Object {
 public:
  GameObject& gameObject() const { return *gameObject_; }

  // ---- world pose -------------------------------------------------------------------------------
  Vec3 position() const;
  void setPosition(Vec3 world);
  Quat rotation() const;
  void setRotation(Quat world);
  /// Sets world position and rotation in one write (one poseVersion step).
  void setPositionAndRotation(Vec3 position, Quat rotation);
  /// World Euler angles in degrees, each in [0, 360).
  Vec3 eulerAngles() const;
  void setEulerAngles(Vec3 degrees);
  /// Product of the scales up the chain; exact only without rotated non-uniform scale.
  Vec3 lossyScale() const;

  // ---- local pose (relative to the parent) ------------------------------------------------------
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 degrees);

  // ---- axes and conversions ---------------------------------------------------------------------
  Vec3 forward() const;  ///< world +Z of this transform
  Vec3 right() const;    ///< world +X
  Vec3 up() const;       ///< world +Y
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  /// Rotates a direction from local to world; scale is not applied.
  Vec3 transformDirection(Vec3 local) const;
  Vec3 inverseTransformDirection(Vec3 world) const;

  // ---- hierarchy --------------------------------------------------------------------------------
  Transform* parent() const { return parent_; }
  /// Moves this transform under `parent` (nullptr: to the root level), as its
  /// last child. keepWorldPose keeps the world position, rotation and (as far
  /// as possible) scale; otherwise the local values are kept. Parenting to a
  /// descendant of itself is a programming error.
  void setParent(Transform* parent, bool keepWorldPose = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int i) const { return children_.at(static_cast<size_t>(i)); }
  /// Position of this transform among its parent's children (or among the root objects).
  int siblingIndex() const { return siblingIndex_; }
  /// Direct child by name; "a/b" walks down one name per level. nullptr if absent.
  Transform* find(std::string_view path) const;
  Transform* root();
  /// True when this is `other` or lies below it.
  bool isChildOf(const Transform& other) const;

  // ---- write tracking ---------------------------------------------------------------------------
  /// Changes whenever game code writes this transform's or an ancestor's pose
  /// (or reparents either); never decreases. Physics and networking compare it
  /// against the value they saw after their own write to tell game writes apart.
  uint64_t poseVersion() const;
  /// Writes the world pose without changing any poseVersion.
  void setWorldPoseSilently(Vec3 position, Quat rotation);
  /// Writes the local pose without changing any poseVersion.
  void setLocalPoseSilently(Vec3 position, Quat rotation);

 private:
  friend class Game;
  friend class GameObject;
  explicit Transform(GameObject& owner) : gameObject_(&owner) {}
  void markWritten();
  /// Renumbers the sibling indices of `siblings` from position `from` on.
  static void renumber(const std::vector<Transform*>& siblings, size_t from = 0);
  void worldPoseToLocal(Vec3 position, Quat rotation, Vec3& localPos, Quat& localRot) const;

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  int siblingIndex_ = 0;  // kept by whoever changes the parent's children (or the game's roots)
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_ = Vec3::one();
  uint64_t writeStamp_ = 0;  // game-wide write clock value of this transform's last write
};

}  // namespace rl
