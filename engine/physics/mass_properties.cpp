/*
 * Shares a body's mass among its collider shapes by volume and adds up their inertia about the
 * common centre. The first pass over the parts finds the total volume and the centre; the second
 * needs both, for each part's mass and its offset. Where parts overlap, the shared space counts
 * once for each of them.
 */
#include "engine/physics/mass_properties.h"

#include <btBulletDynamicsCommon.h>

#include "engine/math/scalar.h"
#include "engine/physics/bullet_convert.h"

namespace rl {

float shapeVolume(const btCollisionShape& shape) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      return 8.f * h.x() * h.y() * h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const float r = static_cast<const btSphereShape&>(shape).getRadius();
      return 4.f / 3.f * kPi * r * r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      const float r = capsule.getRadius();
      // The cylinder between the caps plus one full sphere for the two caps: r = 0.5 and half
      // height 0.5 give π · 0.25 · (1 + 0.667) = 1.31.
      return kPi * r * r * (2.f * capsule.getHalfHeight() + 4.f / 3.f * r);
    }
    default: {
      btVector3 lo, hi;
      shape.getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 size = hi - lo;
      return size.x() * size.y() * size.z();
    }
  }
}

MassProperties computeMassProperties(const std::vector<ShapePart>& parts, float mass) {
  float totalVolume = 0;
  Vec3 weighted;
  for (const ShapePart& part : parts) {
    const float volume = shapeVolume(*part.shape);
    totalVolume += volume;
    weighted += part.position * volume;
  }
  // Parts without volume would divide by zero below, so they take the same way out as an empty
  // list: 12 kg gives 2 kg·m² per axis.
  if (parts.empty() || totalVolume <= 0) return {{}, Vec3::one() * (mass / 6.f)};
  MassProperties result{weighted / totalVolume, {}};
  btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (const ShapePart& part : parts) {
    const float partMass = mass * shapeVolume(*part.shape) / totalVolume;
    btVector3 local;
    part.shape->calculateLocalInertia(partMass, local);
    const btMatrix3x3 turn(toBt(part.rotation));
    // R · diag(local) · Rᵀ turns the part's own diagonal tensor into the body's axes; scaled()
    // multiplies the columns of R.
    inertia += turn.scaled(local) * turn.transpose();
    // Parallel axis term: m (|d|² E − d dᵀ).
    const btVector3 d = toBt(part.position - result.centerOfMass);
    const float dd = d.dot(d);
    inertia += btMatrix3x3(partMass * (dd - d.x() * d.x()), -partMass * d.x() * d.y(), -partMass * d.x() * d.z(),
                           -partMass * d.y() * d.x(), partMass * (dd - d.y() * d.y()), -partMass * d.y() * d.z(),
                           -partMass * d.z() * d.x(), -partMass * d.z() * d.y(), partMass * (dd - d.z() * d.z()));
  }
  result.inertia = {inertia[0][0], inertia[1][1], inertia[2][2]};
  return result;
}

}  // namespace rl
