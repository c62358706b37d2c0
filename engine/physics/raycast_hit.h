#pragma once
// The closest hit of a ray query.
#include "engine/math/vector.h"

namespace rl {

class Collider;
class RigidBody;

struct RaycastHit {
  float distance = 0;             ///< from the ray's origin along its (unit) direction
  Vec3 point;                     ///< world position of the hit
  Vec3 normal;                    ///< world unit surface normal at the hit
  Collider* collider = nullptr;   ///< the collider hit
  RigidBody* rigidbody() const;   ///< the collider's body; nullptr for static geometry
};

}  // namespace rl
