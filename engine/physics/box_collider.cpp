#include "engine/physics/box_collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet_convert.h"

namespace rl {

void BoxCollider::setSize(Vec3 size) {
  size_ = size;
  shapeChanged();
}

void BoxCollider::setCenter(Vec3 center) {
  center_ = center;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vec3 worldScale) const {
  // Bullet's box margin lies inside the half extents, so the box keeps its authored size.
  return std::make_unique<btBoxShape>(toBt(rl::scale(size_ * 0.5f, worldScale)));
}

}  // namespace rl
