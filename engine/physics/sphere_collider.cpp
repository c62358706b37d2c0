/*
 * Turns a radius and centre into a Bullet sphere; each setter stores its value before calling
 * shapeChanged().
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

namespace rl {

void SphereCollider::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

void SphereCollider::setCenter(Vec3 center) {
  center_ = center;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(Vec3 scale) const {
  // Radius 0.5 at scale (1, 3, 2) gives 1.5.
  return std::make_unique<btSphereShape>(radius_ * std::max({scale.x, scale.y, scale.z}));
}

}  // namespace rl
