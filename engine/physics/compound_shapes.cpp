#include "engine/physics/compound_shapes.h"

namespace rl {
namespace {

// A compound of one sphere (a wheel). Its bounds are the sphere's, the same whichever way the
// body is turned: a plain compound turns its box with the body, so a spinning wheel's box would
// swell to √2 of its width and back every quarter turn, and the broadphase would re-insert the
// wheel and search its overlaps again each time.
class SphereCompound final : public btCompoundShape {
 public:
  using btCompoundShape::btCompoundShape;

  void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
    const btVector3 margin(getMargin(), getMargin(), getMargin());
    const btVector3 halfExtents = btScalar(0.5) * (m_localAabbMax - m_localAabbMin) + margin;
    const btVector3 center = t(btScalar(0.5) * (m_localAabbMax + m_localAabbMin));
    aabbMin = center - halfExtents;
    aabbMax = center + halfExtents;
  }
};

// A compound with the shapes it points to.
template <class Compound>
struct Owned {
  explicit Owned(int count) : compound(true, count) {}
  Compound compound;
  std::vector<std::shared_ptr<btCollisionShape>> shapes;
};

template <class Compound>
std::shared_ptr<btCompoundShape> buildAs(const std::vector<CompoundChild>& children) {
  auto owned = std::make_shared<Owned<Compound>>(static_cast<int>(children.size()));
  for (const CompoundChild& child : children) {
    owned->compound.addChildShape(child.transform, child.shape.get());
    owned->shapes.push_back(child.shape);
  }
  return {owned, &owned->compound};
}

bool isOneSphere(const std::vector<CompoundChild>& children) {
  return children.size() == 1 && children[0].shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

void append(std::string& key, const void* bytes, size_t size) {
  key.append(static_cast<const char*>(bytes), size);
}

void appendVector(std::string& key, const btVector3& v) {
  const float xyz[3] = {v.x(), v.y(), v.z()};
  append(key, xyz, sizeof xyz);
}

}  // namespace

std::shared_ptr<btCompoundShape> CompoundShapes::build(const std::vector<CompoundChild>& children) {
  return isOneSphere(children) ? buildAs<SphereCompound>(children) : buildAs<btCompoundShape>(children);
}

std::string CompoundShapes::keyOf(const std::vector<CompoundChild>& children) {
  std::string key;
  for (const CompoundChild& child : children) {
    const int type = child.shape->getShapeType();
    // The kinds of shape colliders make for bodies: convex shapes whose state is their
    // dimensions, margin and scaling (and a capsule's axis).
    if (type != SPHERE_SHAPE_PROXYTYPE && type != BOX_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE) return {};
    const auto& convex = static_cast<const btConvexInternalShape&>(*child.shape);
    const int axis = type == CAPSULE_SHAPE_PROXYTYPE ? static_cast<const btCapsuleShape&>(convex).getUpAxis() : -1;
    const float margin = convex.getMargin();
    append(key, &type, sizeof type);
    append(key, &axis, sizeof axis);
    append(key, &margin, sizeof margin);
    appendVector(key, convex.getImplicitShapeDimensions());
    appendVector(key, convex.getLocalScaling());
    for (int row = 0; row < 3; ++row) appendVector(key, child.transform.getBasis()[row]);
    appendVector(key, child.transform.getOrigin());
  }
  return key;
}

std::shared_ptr<btCompoundShape> CompoundShapes::get(const std::vector<CompoundChild>& children, bool& shared) {
  const std::string key = keyOf(children);
  shared = !key.empty();
  if (!shared) return build(children);
  std::weak_ptr<btCompoundShape>& entry = shared_[key];
  if (std::shared_ptr<btCompoundShape> compound = entry.lock()) return compound;
  std::shared_ptr<btCompoundShape> compound = build(children);
  entry = compound;
  if (shared_.size() > 2 * sizeAfterSweep_ + 16) dropExpired();
  return compound;
}

void CompoundShapes::dropExpired() {
  std::erase_if(shared_, [](const auto& entry) { return entry.second.expired(); });
  sizeAfterSweep_ = shared_.size();
}

}  // namespace rl
