#include "engine/physics/contact_rules.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

namespace rl {
namespace {

// Slip speed below which a contact counts as sticking and uses static friction.
constexpr float kStaticSlipSpeed = 0.1f;

bool isTriggerObject(const btCollisionObject& o) {
  return (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// The body an object moves with: its own body, or the body a trigger follows.
RigidBody* movingBodyOf(const btCollisionObject& o) {
  if (RigidBody* body = ContactRules::bodyOf(o)) return body;
  if (o.getUserIndex() == kColliderTag) return static_cast<Collider*>(o.getUserPointer())->attachedRigidbody();
  return nullptr;
}

bool isDynamic(const RigidBody* body) { return body && !body->isKinematic(); }

Vec3 velocityAt(const btCollisionObject& o, const btVector3& point) {
  const btRigidBody* body = btRigidBody::upcast(&o);
  if (!body) return {};
  btVector3 v = body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
  return {v.x(), v.y(), v.z()};
}

}  // namespace

RigidBody* ContactRules::bodyOf(const btCollisionObject& object) {
  return object.getUserIndex() == kBodyTag ? static_cast<RigidBody*>(object.getUserPointer()) : nullptr;
}

Collider* ContactRules::colliderAt(const btCollisionObject& object, int childIndex) {
  if (object.getUserIndex() == kColliderTag) return static_cast<Collider*>(object.getUserPointer());
  const RigidBody* body = bodyOf(object);
  if (!body) return nullptr;
  // By the body's own list: its compound may be shared with bodies of other colliders.
  const int children = body->childCount();
  if (childIndex < 0 || childIndex >= children) {
    if (children != 1) return nullptr;
    childIndex = 0;
  }
  return body->childCollider(childIndex);
}

int ContactRules::colliderCount(const btCollisionObject& object) {
  if (object.getUserIndex() == kColliderTag) return 1;
  const RigidBody* body = bodyOf(object);
  return body ? body->childCount() : 0;
}

bool ContactRules::admits(const btCollisionObject& a, const btCollisionObject& b) const {
  RigidBody* bodyA = movingBodyOf(a);
  RigidBody* bodyB = movingBodyOf(b);
  if (bodyA && bodyA == bodyB) return false;  // a body never meets its own triggers
  if (colliderCount(a) == 0 || colliderCount(b) == 0) return false;  // a body without colliders touches nothing
  // Objects whose every pair of colliders is ignored (a bike's body and its wheels, a bike's
  // triggers and its own parts) are not tested at all. Of a partly ignored pair, the ignored
  // contacts are dropped before the solver (ContactRules::prepare).
  if (isTriggerObject(a) || isTriggerObject(b)) return (bodyA || bodyB) && !ignoresEveryCollider(a, b);
  return (isDynamic(bodyA) || isDynamic(bodyB)) && !ignoresEveryCollider(a, b);
}

bool ContactRules::ignoresEveryCollider(const btCollisionObject& a, const btCollisionObject& b) const {
  if (!physics_.ignoresAnyColliderPair()) return false;
  const int countA = colliderCount(a), countB = colliderCount(b);
  for (int i = 0; i < countA; ++i) {
    const Collider* ca = colliderAt(a, i);
    if (!ca) return false;
    for (int j = 0; j < countB; ++j) {
      const Collider* cb = colliderAt(b, j);
      if (!cb || !physics_.isIgnoringCollision(*ca, *cb)) return false;
    }
  }
  return true;
}

bool ContactRules::ignores(const Collider& a, const Collider& b) const {
  return physics_.isIgnoringCollision(a, b) || physics_.isIgnoringLayerCollision(a.layer(), b.layer());
}

void ContactRules::prepare(btDispatcher& dispatcher) const {
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject& a = *manifold->getBody0();
    const btCollisionObject& b = *manifold->getBody1();
    if (isTriggerObject(a) || isTriggerObject(b)) continue;
    // Points of one manifold mostly share their child shapes: colliders and the ignore rule are
    // looked up once per run of points with the same children.
    int lastChildA = -2, lastChildB = -2;
    const Collider *ca = nullptr, *cb = nullptr;
    bool ignored = false;
    for (int i = manifold->getNumContacts() - 1; i >= 0; --i) {
      btManifoldPoint& point = manifold->getContactPoint(i);
      if (point.m_index0 != lastChildA || point.m_index1 != lastChildB) {
        lastChildA = point.m_index0;
        lastChildB = point.m_index1;
        ca = colliderAt(a, point.m_index0);
        cb = colliderAt(b, point.m_index1);
        ignored = ca && cb && ignores(*ca, *cb);
      }
      if (!ca || !cb) continue;
      if (ignored) {
        manifold->removeContactPoint(i);
        continue;
      }
      prepareContact(point, a, b, *ca, *cb);
    }
  }
}

void ContactRules::prepareContact(btManifoldPoint& point, const btCollisionObject& a,
                                  const btCollisionObject& b, const Collider& ca,
                                  const Collider& cb) const {
  const PhysicMaterial& ma = ca.material() ? *ca.material() : *physics_.defaultMaterial();
  const PhysicMaterial& mb = cb.material() ? *cb.material() : *physics_.defaultMaterial();
  const Vec3 normal = {point.m_normalWorldOnB.x(), point.m_normalWorldOnB.y(), point.m_normalWorldOnB.z()};
  const Vec3 relative = velocityAt(a, point.m_positionWorldOnA) - velocityAt(b, point.m_positionWorldOnB);
  const bool slipping = (relative - normal * dot(relative, normal)).length() > kStaticSlipSpeed;
  point.m_combinedFriction =
      slipping ? combineMaterialValues(ma.dynamicFriction, ma.frictionCombine, mb.dynamicFriction, mb.frictionCombine)
               : combineMaterialValues(ma.staticFriction, ma.frictionCombine, mb.staticFriction, mb.frictionCombine);
  point.m_combinedRestitution =
      combineMaterialValues(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
}

}  // namespace rl
