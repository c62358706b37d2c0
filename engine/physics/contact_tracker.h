#pragma once
// ContactTracker: which collider pairs touch (or overlap, for triggers) from
// one physics step to the next, turned into enter and exit events. Internal
// to engine/physics.
//
// Bullet keeps contacts in persistent manifolds but reports no changes, so the
// tracker samples the manifolds after every sub-step; a pair that touched at
// any sub-step of a step counts as touching in that step.
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector.h"

class btCollisionObject;
class btDispatcher;
class btManifoldPoint;

namespace rl {

class Collider;
class ContactRules;

class ContactTracker {
 public:
  struct Contact {
    Vec3 pointOnA, pointOnB;
    Vec3 normalOnB;  ///< unit, pointing from B towards A
    float separation = 0;
  };
  /// A touching pair, A having the lower collider id.
  struct Pair {
    Ref<Collider> a, b;
    bool trigger = false;
    std::vector<Contact> contacts;  ///< of the last sub-step that touched
    Vec3 impulseOnA;                ///< summed over the step's sub-steps
    Vec3 velocityOfBMinusA;         ///< bodies' velocities coming into the step's first touch
    uint64_t lastSample = 0;        ///< serial of the sub-step sample that last touched
    uint64_t lastStep = 0;          ///< serial of the step that last touched
    bool touchedLastStep = false;   ///< whether the step before the current one touched
  };
  enum class Change { Enter, Exit };
  struct Event {
    Change change;
    Pair pair;
  };

  explicit ContactTracker(const ContactRules& rules) : rules_(rules) {}

  void beginStep() { ++stepSerial_; }
  /// Records the pairs touching after a sub-step.
  void sample(btDispatcher& dispatcher);
  /// Compares this step's pairs with the last step's (exits, then enters, each in collider id
  /// order) and queues the changes; pairs whose colliders are gone are dropped without an event.
  void endStep();
  /// The queued changes, oldest first; the queue is left empty.
  std::vector<Event> takeEvents() { return std::move(pending_); }
  /// Drops a collider leaving the simulation from the tracked pairs (no exit event).
  void forget(const Collider& collider);

 private:
  /// The velocity a collider's body came in with, before the sub-step's solver pushed it.
  static Vec3 approachVelocity(const Collider& c);
  /// This step's pair of the colliders a contact point joins (made at its first touch), or
  /// nullptr when the pair is not tracked; `swapped` tells that A is the point's second object.
  Pair* pairFor(const btCollisionObject& objectA, const btCollisionObject& objectB, const btManifoldPoint& point,
                bool trigger, bool& swapped);

  /// The pair of `key`, nullptr if there is none.
  Pair* find(uint64_t key);
  /// Keeps the pairs `keep` accepts, in their order, and re-indexes them.
  template <class Keep>
  void keepPairs(Keep&& keep);
  /// Indexes a new pair at position `at`, first growing the index if it would be over half full.
  void index(uint64_t key, uint32_t at);
  /// Puts a pair's slot in the index, which has room for it.
  void place(uint64_t key, uint32_t at);
  void reindex();

  const ContactRules& rules_;
  // The pairs that touched in the last step or touch in the current one, side by side, with
  // their keys (keys_[i] is pairs_[i]'s); every touching point of every sub-step looks its pair
  // up, through an open-addressed index of (key, position) slots, at most half full: mostly
  // one probe into a flat array. A pair stays from step to step while it touches (no
  // allocation for a resting contact); it is reset at its first touch in a step and dropped
  // at the end of the first step without one.
  struct Slot {
    uint64_t key = 0;
    uint32_t at = kFree;
  };
  static constexpr uint32_t kFree = UINT32_MAX;
  std::vector<Pair> pairs_;
  std::vector<uint64_t> keys_;
  std::vector<Slot> slots_;  // a power of two in size
  std::vector<Event> pending_;
  std::vector<uint64_t> exits_, enters_;  // endStep's lists, kept for their capacity
  uint64_t sampleSerial_ = 0;
  uint64_t stepSerial_ = 0;
};

}  // namespace rl
