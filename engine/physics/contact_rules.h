#pragma once
// ContactRules: which pairs of collision objects may touch, and the friction
// and bounciness of each contact. Internal to engine/physics.
//
// Collision objects are tagged through Bullet's user pointer and index:
// a body's object points to its RigidBody (which knows the Collider of each
// child of its compound, a compound other bodies may share), a static
// collider's or trigger's own object points to its Collider; anything else
// (the fixed world anchor) carries no tag.
#include <btBulletDynamicsCommon.h>

namespace rl {

class Collider;
class Physics;
class RigidBody;

enum CollisionObjectTag : int { kUntagged = 0, kBodyTag = 1, kColliderTag = 2 };

class ContactRules {
 public:
  explicit ContactRules(const Physics& physics) : physics_(physics) {}

  /// Broadphase test for a new pair of objects.
  bool admits(const btCollisionObject& a, const btCollisionObject& b) const;
  /// Before each solve: removes contacts of ignored collider or layer pairs and sets the
  /// combined friction (static or dynamic by the slip speed) and restitution of the rest.
  void prepare(btDispatcher& dispatcher) const;
  /// Whether a contact between these colliders is to be dropped.
  bool ignores(const Collider& a, const Collider& b) const;
  /// Whether every collider of one object is ignored against every collider of the other
  /// (ignoreCollision): such a pair is kept out of the narrow phase altogether.
  bool ignoresEveryCollider(const btCollisionObject& a, const btCollisionObject& b) const;

  static RigidBody* bodyOf(const btCollisionObject& object);
  /// The collider of a contact or ray hit: for a body, its compound child `childIndex`.
  static Collider* colliderAt(const btCollisionObject& object, int childIndex);
  /// How many colliders an object carries: a body's compound children, or one.
  static int colliderCount(const btCollisionObject& object);

 private:
  void prepareContact(btManifoldPoint& point, const btCollisionObject& a, const btCollisionObject& b,
                      const Collider& ca, const Collider& cb) const;

  const Physics& physics_;
};

}  // namespace rl
