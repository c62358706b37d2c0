#pragma once
// A box, centred on `center` in the object's own space.
#include "engine/physics/collider.h"

namespace rl {

class BoxCollider : public Collider {
 public:
  /// Full edge lengths along the object's x, y and z (before its scale).
  Vec3 size() const { return size_; }
  void setSize(Vec3 size);
  Vec3 center() const { return center_; }
  void setCenter(Vec3 center);

 protected:
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
  Vec3 shapeCenter() const override { return center_; }

 private:
  Vec3 size_ = Vec3::one();
  Vec3 center_;
};

}  // namespace rl
