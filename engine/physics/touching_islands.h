#pragma once
// TouchingIslands: Bullet's island manager, with bodies sleeping and waking together only while
// they touch (a contact point between them) or are jointed. Internal to engine/physics.
//
// Bullet joins into one island every pair of bodies whose broadphase boxes overlap, contact
// points or not, and an island sleeps only when all of it may. The broadphase boxes of moving
// bodies reach ahead of them (BulletWorld::kBroadphaseLookAhead) and are refit only when a body
// leaves its box, so two bodies a metre or more apart can stay one island: a rider lying still
// beside his crashed bike would sleep only when the bike does.
//
// Here each step has two groupings. settle() runs first: it joins bodies that touch, are
// jointed or share a predictive contact, and puts each such group to sleep when none of it is
// awake, or wakes all of it (Bullet's own rule, per group). The islands the solver then gets
// are Bullet's, from every overlapping pair and joint, except that a sleeping body is not joined
// to an awake one it does not touch. While no body sleeps beside an awake one, the solver sees
// exactly Bullet's islands: the same rows in the same order, so the same results.
//
// A contact point appears while two bodies are still up to the contact breaking threshold
// apart, so a moving body wakes a sleeping one just before they meet.
#include <vector>

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionDispatch/btUnionFind.h>
#include <LinearMath/btAlignedObjectArray.h>

class btPersistentManifold;
class btTypedConstraint;

namespace rl {

class TouchingIslands : public btSimulationIslandManager {
 public:
  /// Before the world finds its islands: puts every group of touching or jointed bodies to
  /// sleep when none of it is awake, and wakes the sleepers of every other group.
  void settle(btCollisionWorld& world, const btAlignedObjectArray<btTypedConstraint*>& joints,
              const btAlignedObjectArray<btPersistentManifold*>& predictiveContacts);

  /// Bullet's start of the solver's islands: every overlapping pair joins its two bodies,
  /// unless one sleeps and the other does not.
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;

 private:
  /// Gives every simulated object its index as island tag, as Bullet does; returns their count.
  static int numberObjects(btCollisionWorld& world);
  /// Whether a broadphase pair's manifolds hold a contact point.
  bool touching(const btBroadphasePair& pair);
  void joinTouching(btCollisionWorld& world, const btAlignedObjectArray<btTypedConstraint*>& joints,
                    const btAlignedObjectArray<btPersistentManifold*>& predictiveContacts);

  btUnionFind touchingGroups_;
  std::vector<char> groupAwake_;  // by group root
  btAlignedObjectArray<btPersistentManifold*> manifolds_;  // touching()'s work
};

}  // namespace rl
