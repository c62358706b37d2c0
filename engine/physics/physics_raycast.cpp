// Ray queries of Physics.
#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_rules.h"
#include "engine/physics/physics.h"

namespace rl {
namespace {

// Gathers the hits Bullet reports, keeping those our rules accept: the closest one, or all.
class RayCollector : public btCollisionWorld::RayResultCallback {
 public:
  // `direction` must be a unit vector and `length` the length of the segment handed to rayTest,
  // because hit fractions are turned back into distances with them.
  RayCollector(Vec3 origin, Vec3 direction, float length, LayerMask layers, TriggerQuery triggers, bool all)
      : origin_(origin), direction_(direction), length_(length), layers_(layers),
        triggers_(triggers), all_(all) {}

  // Bullet asks this for each object whose box the ray meets, before testing its shapes. Triggers
  // are judged here per object, layers only roughly: one collider on a wanted layer lets the whole
  // object through.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == kUntagged) return false;
    const bool trigger = (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    return (!trigger || triggers_ == TriggerQuery::Collide) && anyColliderOnLayers(*object);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const btCollisionObject& object = *result.m_collisionObject;
    // For a compound shape Bullet reports the child index in m_triangleIndex; a hit without shape
    // info looks up index -1.
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    Collider* collider = ContactRules::colliderAt(object, child);
    // The layer is tested again because a compound accepted by needsCollision may also hold
    // colliders on other layers. Returning the unchanged fraction leaves the search range as it
    // was.
    if (!collider || !(layers_ & layerBit(collider->layer()))) return m_closestHitFraction;
    // Hits come in no order of distance, so a farther one can follow a nearer one. On a tie the
    // first reported stays.
    if (!all_ && result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                          : object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
    RaycastHit hit;
    // With a length of 50 and a fraction of 0.2 the hit is 10 along the ray.
    hit.distance = result.m_hitFraction * length_;
    hit.point = origin_ + direction_ * hit.distance;
    hit.normal = toRl(normal.normalized());
    hit.collider = collider;
    m_collisionObject = &object;
    if (all_) {
      hits.push_back(hit);
      return m_closestHitFraction;  // stays 1: keep looking
    }
    hits.assign(1, hit);
    // Shrinking the fraction lets Bullet skip whatever lies beyond this hit.
    m_closestHitFraction = result.m_hitFraction;
    return m_closestHitFraction;
  }

  std::vector<RaycastHit> hits;

 private:
  // Every hit on an object none of whose colliders is on a wanted layer would be refused, so
  // its shapes are not tested at all (a bike's own parts, under the probes it sends down).
  bool anyColliderOnLayers(const btCollisionObject& object) const {
    const int count = ContactRules::colliderCount(object);
    for (int i = 0; i < count; ++i) {
      const Collider* collider = ContactRules::colliderAt(object, i);
      if (collider && (layers_ & layerBit(collider->layer()))) return true;
    }
    return false;
  }

  Vec3 origin_, direction_;
  float length_;
  LayerMask layers_;
  TriggerQuery triggers_;
  bool all_;
};

// Length of a ray that reaches past everything in the world from `origin`: Bullet needs a
// finite segment, and a tight one keeps the hit fraction precise.
float reachOfWorld(btDynamicsWorld& world, Vec3 origin) {
  btVector3 lo, hi;
  world.getBroadphase()->getBroadphaseAabb(lo, hi);
  float reach = 0;
  // The farthest point of a box from anywhere is one of its corners. The bits of `corner` pick
  // them: 5 (binary 101) takes hi.x, lo.y, hi.z.
  for (int corner = 0; corner < 8; ++corner) {
    Vec3 c{(corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(), (corner & 4) ? hi.z() : lo.z()};
    reach = std::max(reach, distance(origin, c));
  }
  // The extra 1 ends the segment past the farthest corner and keeps its length above zero even for
  // a box shrunk to the origin.
  return reach + 1.f;
}

}  // namespace

std::vector<RaycastHit> Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layers,
                                            TriggerQuery triggers) {
  syncStructure();
  const Vec3 dir = direction.normalized();
  // Written as a negation so that a NaN distance is refused too; after this, a distance that is
  // not finite can only be +infinity.
  if (dir.sqrLength() == 0 || !(maxDistance > 0)) return {};
  btDynamicsWorld& world = world_->dynamics();
  const float length = std::isfinite(maxDistance) ? maxDistance : reachOfWorld(world, origin);
  RayCollector collector(origin, dir, length, layers, triggers, /*all=*/true);
  world.rayTest(toBt(origin), toBt(origin + dir * length), collector);
  // Bullet reports hits in the order it visits objects. Hits at equal distances end up in no
  // defined order.
  std::sort(collector.hits.begin(), collector.hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  // A member of a local is not moved implicitly, so without std::move the vector would be copied.
  return std::move(collector.hits);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask layers,
                      TriggerQuery triggers) {
  syncStructure();
  const Vec3 dir = direction.normalized();
  if (dir.sqrLength() == 0 || !(maxDistance > 0)) return false;
  btDynamicsWorld& world = world_->dynamics();
  const float length = std::isfinite(maxDistance) ? maxDistance : reachOfWorld(world, origin);
  RayCollector collector(origin, dir, length, layers, triggers, /*all=*/false);
  world.rayTest(toBt(origin), toBt(origin + dir * length), collector);
  // On a miss the caller's `hit` is left untouched.
  if (collector.hits.empty()) return false;
  hit = collector.hits.front();
  return true;
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layers, TriggerQuery triggers) {
  RaycastHit ignored;
  // The RaycastHit in third place selects the overload above, so this does not call itself.
  return raycast(origin, direction, ignored, maxDistance, layers, triggers);
}

}  // namespace rl
