#pragma once
// IslandBatches: hands the solver the simulation islands, each with its contacts and
// joints, gathered into batches exactly as Bullet's own island callback does. Internal to
// engine/physics.
//
// Bullet's callback finds an island's joints by scanning every joint of the world for each
// island, so a world of many small islands (a city of bikes, each its own island) pays
// islands × joints every sub-step. Here the island of every joint is read once per solve, the
// joints are sorted as Bullet sorts them and each island's run is found by binary search: the
// same joints in the same order, so the solver sees exactly what Bullet's callback would give.
#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

namespace rl {

class IslandBatches : public btSimulationIslandManager::IslandCallback {
 public:
  /// The island a joint belongs to, as Bullet sorts and groups joints: its first body's
  /// island, or its second's when the first is in none (static, or outside the world).
  static int islandOf(const btTypedConstraint& joint);

  /// Before the islands of one solve: sorts the world's `joints` into `sorted` by islandOf
  /// exactly as Bullet does (its unstable quick sort, on the same key, so the same order);
  /// `sorted` stays untouched until flush().
  void begin(btConstraintSolver& solver, btContactSolverInfo& info, const btAlignedObjectArray<btTypedConstraint*>& joints,
             btAlignedObjectArray<btTypedConstraint*>& sorted, btIDebugDraw* debugDrawer, btDispatcher* dispatcher);
  void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                     int islandId) override;
  /// Solves the batch still gathered after the last island.
  void flush();

 private:
  btConstraintSolver* solver_ = nullptr;
  btContactSolverInfo* info_ = nullptr;
  btTypedConstraint** sorted_ = nullptr;
  int count_ = 0;
  btIDebugDraw* debugDrawer_ = nullptr;
  btDispatcher* dispatcher_ = nullptr;
  struct IslandJoint {
    int island;
    btTypedConstraint* joint;
  };
  btAlignedObjectArray<IslandJoint> byIsland_;  // the sort's work: no body is read to compare
  std::vector<int> islands_;  // islandOf(sorted_[i]), ascending
  btAlignedObjectArray<btCollisionObject*> bodies_;
  btAlignedObjectArray<btPersistentManifold*> manifolds_;
  btAlignedObjectArray<btTypedConstraint*> joints_;
};

}  // namespace rl
