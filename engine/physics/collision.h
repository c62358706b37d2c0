#pragma once
// What a behaviour is told about a contact in onCollisionEnter/onCollisionExit.
#include <vector>

#include "engine/math/vector.h"

namespace rl {

class Collider;
class RigidBody;

struct ContactPoint {
  Vec3 point;               ///< world position, on the other collider's surface
  Vec3 normal;              ///< world unit normal, pointing from the other collider towards this one
  float separation = 0;     ///< negative while penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

/// Valid only during the callback; keep Refs, not pointers, beyond it.
struct Collision {
  Collider* collider = nullptr;    ///< the other collider
  RigidBody* rigidbody = nullptr;  ///< the other collider's body; nullptr for static geometry
  Collider* thisCollider = nullptr;
  /// Velocity of the other body minus this one's (bodies' centres of mass) as they came into the
  /// step's first touch, before the contact pushed them apart (static parts count as still).
  Vec3 relativeVelocity;
  /// Total impulse on this collider over the step, along the contact normals (newton-seconds).
  Vec3 impulse;
  /// The contact points of the last sub-step that touched; empty in onCollisionExit.
  std::vector<ContactPoint> contacts;
};

}  // namespace rl
