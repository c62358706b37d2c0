#pragma once
// A sphere, centred on `center` in the object's own space.
#include "engine/physics/collider.h"

namespace rl {

class SphereCollider : public Collider {
 public:
  /// Before scale; the largest axis of the object's scale applies.
  float radius() const { return radius_; }
  void setRadius(float radius);
  Vec3 center() const { return center_; }
  void setCenter(Vec3 center);

 protected:
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
  Vec3 shapeCenter() const override { return center_; }

 private:
  float radius_ = 0.5f;
  Vec3 center_;
};

}  // namespace rl
