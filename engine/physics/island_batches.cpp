#include "engine/physics/island_batches.h"

#include <algorithm>

namespace rl {

int IslandBatches::islandOf(const btTypedConstraint& joint) {
  const int a = joint.getRigidBodyA().getIslandTag();
  return a >= 0 ? a : joint.getRigidBodyB().getIslandTag();
}

void IslandBatches::begin(btConstraintSolver& solver, btContactSolverInfo& info,
                          const btAlignedObjectArray<btTypedConstraint*>& joints,
                          btAlignedObjectArray<btTypedConstraint*>& sorted, btIDebugDraw* debugDrawer,
                          btDispatcher* dispatcher) {
  const int count = joints.size();
  byIsland_.resize(count);
  for (int i = 0; i < count; ++i) byIsland_[i] = {islandOf(*joints[i]), joints[i]};
  // The quick sort moves elements by its comparisons alone, so sorting (island, joint) pairs
  // leaves the joints in the order Bullet's sort of the joints themselves would.
  byIsland_.quickSort([](const IslandJoint& a, const IslandJoint& b) { return a.island < b.island; });
  sorted.resize(count);
  islands_.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    sorted[i] = byIsland_[i].joint;
    islands_[static_cast<size_t>(i)] = byIsland_[i].island;
  }
  solver_ = &solver;
  info_ = &info;
  sorted_ = count ? &sorted[0] : nullptr;
  count_ = count;
  debugDrawer_ = debugDrawer;
  dispatcher_ = dispatcher;
  bodies_.resize(0);
  manifolds_.resize(0);
  joints_.resize(0);
}

void IslandBatches::processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                  int numManifolds, int islandId) {
  if (islandId < 0) {
    // Islands not split: everything in one solve.
    solver_->solveGroup(bodies, numBodies, manifolds, numManifolds, sorted_, count_, *info_, debugDrawer_,
                        dispatcher_);
    return;
  }
  const auto [first, last] = std::equal_range(islands_.begin(), islands_.end(), islandId);
  btTypedConstraint** joints = first == last ? nullptr : sorted_ + (first - islands_.begin());
  const int numJoints = static_cast<int>(last - first);
  if (info_->m_minimumSolverBatchSize <= 1) {
    solver_->solveGroup(bodies, numBodies, manifolds, numManifolds, joints, numJoints, *info_, debugDrawer_,
                        dispatcher_);
    return;
  }
  // Small islands are gathered until the batch holds more contacts and joints than the
  // solver info's minimum batch size.
  for (int i = 0; i < numBodies; ++i) bodies_.push_back(bodies[i]);
  for (int i = 0; i < numManifolds; ++i) manifolds_.push_back(manifolds[i]);
  for (int i = 0; i < numJoints; ++i) joints_.push_back(joints[i]);
  if (joints_.size() + manifolds_.size() > info_->m_minimumSolverBatchSize) flush();
}

void IslandBatches::flush() {
  solver_->solveGroup(bodies_.size() ? &bodies_[0] : nullptr, bodies_.size(),
                      manifolds_.size() ? &manifolds_[0] : nullptr, manifolds_.size(),
                      joints_.size() ? &joints_[0] : nullptr, joints_.size(), *info_, debugDrawer_, dispatcher_);
  bodies_.resize(0);
  manifolds_.resize(0);
  joints_.resize(0);
}

}  // namespace rl
