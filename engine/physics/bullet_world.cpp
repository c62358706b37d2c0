#include "engine/physics/bullet_world.h"

#include "engine/physics/contact_rules.h"

namespace rl {

BulletWorld::BulletWorld(const ContactRules& rules) : filter_(rules) {
  world_ = std::make_unique<Dynamics>(&dispatcher_, &broadphase_, &solver_, &config_, rules);
  world_->getPairCache()->setOverlapFilterCallback(&filter_);
}

BulletWorld::~BulletWorld() = default;

bool BulletWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  return rules_.admits(*static_cast<const btCollisionObject*>(a->m_clientObject),
                       *static_cast<const btCollisionObject*>(b->m_clientObject));
}

void BulletWorld::Dynamics::solveConstraints(btContactSolverInfo& info) {
  rules_.prepare(*getDispatcher());
  btDiscreteDynamicsWorld::solveConstraints(info);
}

}  // namespace rl
