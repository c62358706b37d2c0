/*
 * Turns Bullet's contact manifolds into touching collider pairs and, once per step, into queued
 * enter and exit events. A step runs beginStep, then sample after each sub-step, then endStep; two
 * serial counters tell in which sample and which step a pair last touched. pairs_ and keys_ are
 * parallel dense arrays, and slots_ maps a key to a position in them, so whatever moves a pair has
 * to rebuild slots_.
 */
#include "engine/physics/contact_tracker.h"

#include <algorithm>
#include <bit>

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

// Ids 3 and 7 give 0x0000000300000007. pairFor passes the lower id first, so a pair has one key
// whichever object Bullet lists first, and sorting keys sorts by a's id, then b's.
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
    // The points of one manifold mostly share their child shapes: the collider pair (and
    // whether it is tracked) is worked out once per run of points with the same children.
    int lastChildA = -2, lastChildB = -2;
    Pair* pair = nullptr;
    bool swapped = false;
    for (int i = 0; i < manifold->getNumContacts(); ++i) {
      const btManifoldPoint& point = manifold->getContactPoint(i);
      const float distance = point.getDistance();
      // A trigger needs real overlap, while a solid contact may have a small gap: a distance of
      // 0.005 counts for solids but not for triggers.
      if (trigger ? distance >= 0 : distance > kTouchDistance) continue;
      if (point.m_index0 != lastChildA || point.m_index1 != lastChildB) {
        lastChildA = point.m_index0;
        lastChildB = point.m_index1;
        pair = pairFor(objectA, objectB, point, trigger, swapped);
      }
      if (!pair) continue;
      Contact contact{toRl(point.m_positionWorldOnA), toRl(point.m_positionWorldOnB),
                      toRl(point.m_normalWorldOnB), distance};
      // Bullet's normal points towards its first object, so this is the push on that object; if
      // that is the pair's B, the push on A is the opposite.
      Vec3 impulse = contact.normalOnB * point.m_appliedImpulse;
      if (swapped) {
        std::swap(contact.pointOnA, contact.pointOnB);
        contact.normalOnB = -contact.normalOnB;
        impulse = -impulse;
      }
      // Contacts are replaced by each newer sub-step that touches; impulses add up.
      if (pair->lastSample != sampleSerial_) {
        pair->contacts.clear();
        pair->lastSample = sampleSerial_;
      }
      pair->contacts.push_back(contact);
      pair->impulseOnA += impulse;
    }
  }
}

ContactTracker::Pair* ContactTracker::pairFor(const btCollisionObject& objectA, const btCollisionObject& objectB,
                                              const btManifoldPoint& point, bool trigger, bool& swapped) {
  Collider* ca = ContactRules::colliderAt(objectA, point.m_index0);
  Collider* cb = ContactRules::colliderAt(objectB, point.m_index1);
  // ContactRules::prepare skips manifolds with a trigger, so ignored trigger pairs are filtered
  // out here.
  if (!ca || !cb || ca == cb || rules_.ignores(*ca, *cb)) return nullptr;
  swapped = ca->id() > cb->id();
  if (swapped) std::swap(ca, cb);
  const uint64_t key = keyOf(*ca, *cb);
  Pair* found = find(key);
  if (!found) {
    // Has to come before the appends: growing the index re-places the pairs already in the arrays,
    // and the new one would then be placed twice.
    index(key, static_cast<uint32_t>(pairs_.size()));
    keys_.push_back(key);
    found = &pairs_.emplace_back();
    found->a = ca;
    found->b = cb;
  }
  Pair& pair = *found;
  if (pair.lastStep != stepSerial_) {  // the step's first touch
    pair.lastStep = stepSerial_;
    pair.trigger = trigger;
    pair.contacts.clear();
    pair.impulseOnA = {};
    // Set only at the step's first touch, since later sub-steps may start from velocities this
    // contact has already changed.
    pair.velocityOfBMinusA = approachVelocity(*cb) - approachVelocity(*ca);
  }
  return &pair;
}

void ContactTracker::endStep() {
  auto alive = [](const Pair& p) { return p.a && p.b; };
  exits_.clear();
  enters_.clear();
  for (size_t i = 0; i < pairs_.size(); ++i) {
    const Pair& pair = pairs_[i];
    const bool touches = pair.lastStep == stepSerial_;
    if (touches != pair.touchedLastStep && alive(pair)) (touches ? enters_ : exits_).push_back(keys_[i]);
  }
  // In collider id order (the keys' order), whatever order the pairs are kept in.
  std::sort(exits_.begin(), exits_.end());
  std::sort(enters_.begin(), enters_.end());
  for (uint64_t key : exits_) {
    // find cannot fail here, as the keys were just read from keys_ and nothing has been removed
    // yet. The copy outlives the pair, which keepPairs drops below.
    Pair gone = *find(key);
    gone.contacts.clear();
    gone.impulseOnA = {};
    pending_.push_back({Change::Exit, std::move(gone)});
  }
  for (uint64_t key : enters_) pending_.push_back({Change::Enter, *find(key)});
  keepPairs([this](const Pair& p) { return p.lastStep == stepSerial_; });
  for (Pair& pair : pairs_) pair.touchedLastStep = true;
}

void ContactTracker::forget(const Collider& collider) {
  auto involves = [&collider](const Pair& p) { return p.a.get() == &collider || p.b.get() == &collider; };
  keepPairs([&](const Pair& p) { return !involves(p); });
  std::erase_if(pending_, [&](const Event& e) { return involves(e.pair); });
}

namespace {

// Low bits of a product depend only on equally low bits of the key, so the slot is taken from bit
// 32 up, where both ids have an influence.
size_t slotOf(uint64_t key, size_t mask) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask; }

}  // namespace

ContactTracker::Pair* ContactTracker::find(uint64_t key) {
  if (slots_.empty()) return nullptr;
  const size_t mask = slots_.size() - 1;
  // Ends at a free slot at the latest, which exists because the index is at most half full.
  for (size_t s = slotOf(key, mask);; s = (s + 1) & mask) {
    const Slot& slot = slots_[s];
    if (slot.at == kFree) return nullptr;
    if (slot.key == key) return &pairs_[slot.at];
  }
}

void ContactTracker::index(uint64_t key, uint32_t at) {
  // The first pair gives 64 slots; the 33rd, with 2 * 33 = 66 > 64, gives bit_ceil(132) = 256.
  if (2 * (pairs_.size() + 1) > slots_.size()) {
    slots_.assign(std::bit_ceil(std::max<size_t>(64, 4 * (pairs_.size() + 1))), Slot{});
    reindex();
  }
  place(key, at);
}

void ContactTracker::place(uint64_t key, uint32_t at) {
  const size_t mask = slots_.size() - 1;
  size_t s = slotOf(key, mask);
  while (slots_[s].at != kFree) s = (s + 1) & mask;
  slots_[s] = {key, at};
}

void ContactTracker::reindex() {
  std::fill(slots_.begin(), slots_.end(), Slot{});
  for (uint32_t i = 0; i < pairs_.size(); ++i) place(keys_[i], i);
}

template <class Keep>
void ContactTracker::keepPairs(Keep&& keep) {
  size_t kept = 0;
  for (size_t i = 0; i < pairs_.size(); ++i) {
    if (!keep(pairs_[i])) continue;
    if (kept != i) {
      pairs_[kept] = std::move(pairs_[i]);
      keys_[kept] = keys_[i];
    }
    ++kept;
  }
  // Nothing was dropped, so no position changed and the index still holds.
  if (kept == pairs_.size()) return;
  pairs_.resize(kept);
  keys_.resize(kept);
  reindex();
}

}  // namespace rl
