#include "engine/physics/contact_tracker.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_rules.h"
#include "engine/physics/rigid_body.h"

namespace rl {
namespace {

// Solid contacts closer than this count as touching (Bullet keeps contact points a little
// beyond the surface so resting contacts persist).
constexpr float kTouchDistance = 0.01f;

bool isTriggerObject(const btCollisionObject& o) {
  return (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

uint64_t keyOf(const Collider& a, const Collider& b) {
  return (uint64_t{a.id()} << 32) | b.id();
}

}  // namespace

Vec3 ContactTracker::approachVelocity(const Collider& c) {
  const RigidBody* body = c.attachedRigidbody();
  return body ? body->subStepStartVelocity() : Vec3{};
}

void ContactTracker::sample(btDispatcher& dispatcher) {
  ++sampleSerial_;
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject& objectA = *manifold->getBody0();
    const btCollisionObject& objectB = *manifold->getBody1();
    const bool trigger = isTriggerObject(objectA) || isTriggerObject(objectB);
    for (int i = 0; i < manifold->getNumContacts(); ++i) {
      const btManifoldPoint& point = manifold->getContactPoint(i);
      const float distance = point.getDistance();
      if (trigger ? distance >= 0 : distance > kTouchDistance) continue;
      Collider* ca = ContactRules::colliderAt(objectA, point.m_index0);
      Collider* cb = ContactRules::colliderAt(objectB, point.m_index1);
      if (!ca || !cb || ca == cb || rules_.ignores(*ca, *cb)) continue;
      Contact contact{toRl(point.m_positionWorldOnA), toRl(point.m_positionWorldOnB),
                      toRl(point.m_normalWorldOnB), distance};
      Vec3 impulse = contact.normalOnB * point.m_appliedImpulse;
      if (ca->id() > cb->id()) {
        std::swap(ca, cb);
        std::swap(contact.pointOnA, contact.pointOnB);
        contact.normalOnB = -contact.normalOnB;
        impulse = -impulse;
      }
      auto [it, added] = current_.try_emplace(keyOf(*ca, *cb));
      Pair& pair = it->second;
      if (added) {
        pair.a = ca;
        pair.b = cb;
        pair.trigger = trigger;
        pair.velocityOfBMinusA = approachVelocity(*cb) - approachVelocity(*ca);
      }
      // Contacts are replaced by each newer sub-step that touches; impulses add up.
      if (pair.contacts.empty() || pair.lastSample != sampleSerial_) {
        pair.contacts.clear();
        pair.lastSample = sampleSerial_;
      }
      pair.contacts.push_back(contact);
      pair.impulseOnA += impulse;
    }
  }
}

void ContactTracker::endStep() {
  std::vector<Event>& events = pending_;
  auto alive = [](const Pair& p) { return p.a && p.b; };
  for (auto& [key, pair] : previous_)
    if (!current_.count(key) && alive(pair)) {
      Pair gone = pair;
      gone.contacts.clear();
      gone.impulseOnA = {};
      events.push_back({Change::Exit, std::move(gone)});
    }
  for (auto& [key, pair] : current_)
    if (!previous_.count(key) && alive(pair)) events.push_back({Change::Enter, pair});
  previous_ = std::move(current_);
  current_.clear();
}

void ContactTracker::forget(const Collider& collider) {
  auto involves = [&collider](const Pair& p) { return p.a.get() == &collider || p.b.get() == &collider; };
  for (auto* pairs : {&previous_, &current_})
    std::erase_if(*pairs, [&](const auto& entry) { return involves(entry.second); });
  std::erase_if(pending_, [&](const Event& e) { return involves(e.pair); });
}

}  // namespace rl
