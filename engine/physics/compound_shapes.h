#pragma once
// CompoundShapes: the compound shapes of one world's rigid bodies, shared between bodies whose
// colliders are alike. Internal to engine/physics.
//
// Every body is a compound shape around its centre of mass, and a city of bikes of a few models
// has thousands of them, most alike. Bodies whose children are equal (the same kinds of shape
// with the same dimensions, margins and scaling, at the same places, in the same order) share
// one compound, so Bullet's narrow phase reads one compound, one tree and one set of child
// shapes for all of them instead of one each. Bullet computes the same with a shared compound
// as with a copy: the geometry and the compound's revision are the same.
//
// A shared compound never changes. A body that moves a child first takes a compound of its own,
// built the same way as the shared one (RigidBody::ownCompound), and changes that. A contact's
// collider is looked up by its body's child index (RigidBody::childColliders_), never through
// the child shape, which may be another body's collider's.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace rl {

struct CompoundChild {
  std::shared_ptr<btCollisionShape> shape;
  btTransform transform;  ///< in the compound
};

class CompoundShapes {
 public:
  /// A compound of `children` in their order. It is shared (and must not be changed) when every
  /// child's shape is of a kind that can be compared; otherwise it is the caller's own.
  std::shared_ptr<btCompoundShape> get(const std::vector<CompoundChild>& children, bool& shared);
  /// A new compound of `children` in their order, keeping their shapes alive.
  static std::shared_ptr<btCompoundShape> build(const std::vector<CompoundChild>& children);

 private:
  /// Every value Bullet reads from the children, as bytes; empty when a child's kind of shape
  /// is not one whose values are known here.
  static std::string keyOf(const std::vector<CompoundChild>& children);
  void dropExpired();

  std::unordered_map<std::string, std::weak_ptr<btCompoundShape>> shared_;
  size_t sizeAfterSweep_ = 0;
};

}  // namespace rl
