#pragma once
// Centre of mass and inertia of a body made of several collider shapes.
// Internal to engine/physics.
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

class btCollisionShape;

namespace rl {

struct ShapePart {
  const btCollisionShape* shape;
  Vec3 position;  ///< of the shape's centre, in the body object's axes
  Quat rotation;  ///< of the shape's axes relative to the body object's
};

struct MassProperties {
  Vec3 centerOfMass;  ///< volume-weighted centroid, in the body object's axes
  Vec3 inertia;       ///< diagonal of the inertia tensor about it, along the body object's axes
};

/// Spreads `mass` over the parts by volume. Products of inertia are dropped (Bullet keeps a
/// diagonal tensor); for a single shape aligned with the body they are zero anyway. A body
/// without parts gets the inertia of a unit cube.
MassProperties computeMassProperties(const std::vector<ShapePart>& parts, float mass);

/// Volume of a shape in cubic metres (boxes, spheres and capsules exactly, others by their bounds).
float shapeVolume(const btCollisionShape& shape);

}  // namespace rl
