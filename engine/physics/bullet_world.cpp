#include "engine/physics/bullet_world.h"

#include "engine/physics/contact_push_out.h"
#include "engine/physics/contact_rules.h"
#include "engine/physics/drive_constraint.h"

namespace rl {

BulletWorld::BulletWorld(const ContactRules& rules) : filter_(rules) {
  world_ = std::make_unique<Dynamics>(&dispatcher_, &broadphase_, &solver_, &config_, rules);
  world_->getPairCache()->setOverlapFilterCallback(&filter_);
  // Bullet refreshes the bounds of sleeping and static objects every step unless told not to;
  // the layer refreshes them itself whenever it moves one (the city is thousands of them).
  world_->setForceUpdateAllAabbs(false);
  // A moving object's broadphase box reaches ahead by its own half size in the direction it
  // moves, so a bike is re-inserted in the tree (and its overlaps searched again) every few
  // steps instead of every other sub-step; the narrow phase sorts out the extra pairs.
  broadphase_.setVelocityPrediction(kBroadphaseLookAhead);
  // Moving leaves are inserted and refitted one at a time, which leaves the moving tree loose;
  // every step re-balances the paths to a share of its leaves, so ray queries (the bikes'
  // ground probes) and overlap searches walk fewer nodes. Bullet's default re-balances one.
  broadphase_.m_dupdates = kMovingTreeRebalancePercent;
}

BulletWorld::~BulletWorld() = default;

void BulletWorld::forgetPair(btBroadphaseProxy& a, btBroadphaseProxy& b) {
  btOverlappingPairCache& pairs = *broadphase_.getOverlappingPairCache();
  if (pairs.findPair(&a, &b)) pairs.removeOverlappingPair(&a, &b, &dispatcher_);
}

void BulletWorld::findPairIfOverlapping(btBroadphaseProxy& a, btBroadphaseProxy& b) {
  btOverlappingPairCache& pairs = *broadphase_.getOverlappingPairCache();
  if (pairs.findPair(&a, &b)) return;
  // The broadphase pairs objects by their leaves' (enlarged) bounds.
  const auto& leafA = static_cast<const btDbvtProxy&>(a).leaf->volume;
  const auto& leafB = static_cast<const btDbvtProxy&>(b).leaf->volume;
  if (Intersect(leafA, leafB)) pairs.addOverlappingPair(&a, &b);
}

void BulletWorld::leaveBroadphase(btCollisionObject& object) {
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return;
  broadphase_.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher_);
  broadphase_.destroyProxy(proxy, &dispatcher_);
  object.setBroadphaseHandle(nullptr);
}

void BulletWorld::Dynamics::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* object = m_collisionObjects[i];
    if ((m_forceUpdateAllAabbs || object->isActive()) && object->getBroadphaseHandle()) updateSingleAabb(object);
  }
}

bool BulletWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  return rules_.admits(*static_cast<const btCollisionObject*>(a->m_clientObject),
                       *static_cast<const btCollisionObject*>(b->m_clientObject));
}

void BulletWorld::Solver::convertJoints(btTypedConstraint** constraints, int numConstraints,
                                        const btContactSolverInfo& info) {
  btSequentialImpulseConstraintSolver::convertJoints(constraints, numConstraints, info);
  for (int i = 0; i < m_tmpSolverNonContactConstraintPool.size(); ++i) {
    btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[i];
    const auto* owner = static_cast<const btTypedConstraint*>(row.m_originalContactPoint);
    if (owner && owner->getUserConstraintType() == DriveConstraint::kUserType) DriveConstraint::soften(row);
  }
}

void BulletWorld::Solver::convertContacts(btPersistentManifold** manifolds, int numManifolds,
                                          const btContactSolverInfo& info) {
  btSequentialImpulseConstraintSolver::convertContacts(manifolds, numManifolds, info);
  for (int i = 0; i < m_tmpSolverContactConstraintPool.size(); ++i) {
    btSolverConstraint& row = m_tmpSolverContactConstraintPool[i];
    ContactPushOut::rewrite(row, m_tmpSolverBodyPool[row.m_solverBodyIdA], m_tmpSolverBodyPool[row.m_solverBodyIdB], info);
  }
}

BulletWorld::Dynamics::Dynamics(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                btConstraintSolver* solver, btCollisionConfiguration* config,
                                const ContactRules& rules)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), rules_(rules) {
  // The base made and owns an island manager of Bullet's own; ours takes its place (freed as
  // the base would free it).
  if (m_ownsIslandManager) {
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
  }
  m_islandManager = &touchingIslands_;
  m_ownsIslandManager = false;
}

void BulletWorld::Dynamics::calculateSimulationIslands() {
  touchingIslands_.settle(*this, m_constraints, m_predictiveManifolds);
  btDiscreteDynamicsWorld::calculateSimulationIslands();
}

void BulletWorld::Dynamics::solveConstraints(btContactSolverInfo& info) {
  rules_.prepare(*getDispatcher());
  // btDiscreteDynamicsWorld::solveConstraints step for step, with IslandBatches in place of
  // Bullet's island callback (and its sort of the joints by island).
  islands_.begin(*m_constraintSolver, info, m_constraints, m_sortedConstraints, getDebugDrawer(), getDispatcher());
  m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
  m_islandManager->buildAndProcessIslands(getDispatcher(), this, &islands_);
  islands_.flush();
  m_constraintSolver->allSolved(info, m_debugDrawer);
}

}  // namespace rl
