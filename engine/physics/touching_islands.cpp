/*
 * Groups simulated bodies with union-find, using island tags written on the objects themselves as
 * indices. settle() works on its own touchingGroups_ and changes activation states;
 * updateActivationState() then numbers the objects again and fills the base class's union-find,
 * reading the states settle() left. Both number the objects before any unite or find, because an
 * old tag could point at the wrong body or past the end.
 */
#include "engine/physics/touching_islands.h"

#include <btBulletDynamicsCommon.h>

namespace rl {
namespace {

bool simulated(const btCollisionObject& object) { return !object.isStaticOrKinematicObject(); }

// A body in WANTS_DEACTIVATION does not count as awake, so a group whose members all wait in that
// state can go to sleep.
bool awake(const btCollisionObject& object) {
  const int state = object.getActivationState();
  return state == ACTIVE_TAG || state == DISABLE_DEACTIVATION;
}

/// The two objects of a broadphase pair, if both can join islands.
bool joinable(const btBroadphasePair& pair, const btCollisionObject*& a, const btCollisionObject*& b) {
  // Static and kinematic objects fail mergesSimulationIslands(), so a pair that passes has valid
  // tags on both sides.
  a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  return a && b && a->mergesSimulationIslands() && b->mergesSimulationIslands();
}

}  // namespace

int TouchingIslands::numberObjects(btCollisionWorld& world) {
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  int count = 0;
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* object = objects[i];
    // Tags are dense: dynamic, static, dynamic gives 0, none, 1 and a count of 2. The static
    // object's tag is not set here, so it must not be used as an index.
    if (simulated(*object)) object->setIslandTag(count++);
    object->setCompanionId(-1);
    object->setHitFraction(1);
  }
  return count;
}

bool TouchingIslands::touching(const btBroadphasePair& pair) {
  if (!pair.m_algorithm) return false;  // never reached the narrow phase: no manifold yet
  // getAllContactManifolds() appends, so without this the previous pair's contacts would count for
  // this one.
  manifolds_.resize(0);
  pair.m_algorithm->getAllContactManifolds(manifolds_);
  for (int i = 0; i < manifolds_.size(); ++i)
    if (manifolds_[i]->getNumContacts() > 0) return true;
  return false;
}

void TouchingIslands::joinTouching(btCollisionWorld& world, const btAlignedObjectArray<btTypedConstraint*>& joints,
                                   const btAlignedObjectArray<btPersistentManifold*>& predictiveContacts) {
  const btOverlappingPairCache& cache = *world.getPairCache();
  const btBroadphasePair* pairs = cache.getOverlappingPairArrayPtr();
  for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
    const btCollisionObject *a, *b;
    // joinable() must run first: it fills a and b.
    if (joinable(pairs[i], a, b) && touching(pairs[i])) touchingGroups_.unite(a->getIslandTag(), b->getIslandTag());
  }
  // The pairs the world itself joins after updateActivationState: the solver gets rows for them.
  for (int i = 0; i < predictiveContacts.size(); ++i) {
    const btPersistentManifold& contact = *predictiveContacts[i];
    const btCollisionObject* a = contact.getBody0();
    const btCollisionObject* b = contact.getBody1();
    if (simulated(*a) && simulated(*b) && contact.getNumContacts() > 0)
      touchingGroups_.unite(a->getIslandTag(), b->getIslandTag());
  }
  for (int i = 0; i < joints.size(); ++i) {
    const btTypedConstraint& joint = *joints[i];
    if (joint.isEnabled() && simulated(joint.getRigidBodyA()) && simulated(joint.getRigidBodyB()))
      touchingGroups_.unite(joint.getRigidBodyA().getIslandTag(), joint.getRigidBodyB().getIslandTag());
  }
}

void TouchingIslands::settle(btCollisionWorld& world, const btAlignedObjectArray<btTypedConstraint*>& joints,
                             const btAlignedObjectArray<btPersistentManifold*>& predictiveContacts) {
  const int count = numberObjects(world);
  touchingGroups_.reset(count);
  joinTouching(world, joints, predictiveContacts);
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  groupAwake_.assign(static_cast<size_t>(count), 0);
  // Flags are complete before any state changes, since a group's only awake member may come last
  // in the array. If tags 0 (asleep) and 1 (active) are joined, their root is flagged and body 0
  // is woken below.
  for (int i = 0; i < objects.size(); ++i)
    if (simulated(*objects[i]) && awake(*objects[i]))
      groupAwake_[static_cast<size_t>(touchingGroups_.find(objects[i]->getIslandTag()))] = 1;
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject& object = *objects[i];
    if (!simulated(object)) continue;
    if (!groupAwake_[static_cast<size_t>(touchingGroups_.find(object.getIslandTag()))]) {
      object.setActivationState(ISLAND_SLEEPING);
    } else if (object.getActivationState() == ISLAND_SLEEPING) {
      // awake() ignores this state, so a woken body does not by itself keep its group up.
      object.setActivationState(WANTS_DEACTIVATION);
      object.setDeactivationTime(0);
    }
  }
}

void TouchingIslands::updateActivationState(btCollisionWorld* world, btDispatcher*) {
  initUnionFind(numberObjects(*world));
  const btOverlappingPairCache& cache = *world->getPairCache();
  const btBroadphasePair* pairs = cache.getOverlappingPairArrayPtr();
  for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
    const btCollisionObject *a, *b;
    if (!joinable(pairs[i], a, b)) continue;
    const bool asleepA = a->getActivationState() == ISLAND_SLEEPING;
    const bool asleepB = b->getActivationState() == ISLAND_SLEEPING;
    // Two sleepers are joined as well as two non-sleepers; WANTS_DEACTIVATION counts as not asleep
    // here.
    if (asleepA == asleepB) getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
  }
}

}  // namespace rl
