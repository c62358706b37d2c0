/*
 * Builds a Bullet capsule from radius, height and axis; the setters only store a value and mark
 * the shape as changed, leaving makeShape to combine them.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

namespace rl {

void CapsuleCollider::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  height_ = height;
  shapeChanged();
}

void CapsuleCollider::setDirection(Direction direction) {
  direction_ = direction;
  shapeChanged();
}

void CapsuleCollider::setCenter(Vec3 center) {
  center_ = center;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(Vec3 scale) const {
  const int along = static_cast<int>(direction_);
  // The caps must stay round, so the larger scale across the axis wins; for Y (1) the modulo picks
  // axes 2 and 0.
  const float across = std::max(scale[(along + 1) % 3], scale[(along + 2) % 3]);
  // Default sizes at scale (1, 3, 2) give radius 1 and cylinder 6 - 2 = 4.
  const float radius = radius_ * across;
  // Bullet's capsule height is the length of the cylinder between the caps.
  const float cylinder = std::max(0.f, height_ * scale[along] - 2.f * radius);
  switch (direction_) {
    case Direction::X: return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case Direction::Y: return std::make_unique<btCapsuleShape>(radius, cylinder);
    case Direction::Z: return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
  }
  return nullptr;
}

}  // namespace rl
