#pragma once
// A capsule (a cylinder with hemispherical ends) along one of the object's axes.
#include "engine/physics/collider.h"

namespace rl {

class CapsuleCollider : public Collider {
 public:
  enum class Direction { X = 0, Y = 1, Z = 2 };

  float radius() const { return radius_; }
  void setRadius(float radius);
  /// Total length including both caps; never less than twice the radius.
  float height() const { return height_; }
  void setHeight(float height);
  Direction direction() const { return direction_; }
  void setDirection(Direction direction);
  Vec3 center() const { return center_; }
  void setCenter(Vec3 center);

 protected:
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
  Vec3 shapeCenter() const override { return center_; }

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
  Direction direction_ = Direction::Y;
  Vec3 center_;
};

}  // namespace rl
