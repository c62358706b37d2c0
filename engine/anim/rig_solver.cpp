#include "engine/anim/rig_solver.h"

#include <algorithm>
#include <tuple>

#include "engine/anim/animator.h"
#include "engine/anim/rig_constraint.h"
#include "engine/core/game.h"

namespace rl {

namespace {
int depthOf(const Transform* t) {
  int depth = 0;
  for (; t && t->parent(); t = t->parent()) ++depth;
  return depth;
}

/// Live this frame: not on its way out (destroy() keeps it registered until
/// the end of the frame) and not switched off since it registered.
bool runs(const Behaviour& b) {
  return !b.destroyRequested() && !b.gameObject().destroyRequested() && b.isActiveAndEnabled();
}
}  // namespace

void RigSolver::add(Animator& animator) {
  if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
    animators_.push_back(&animator);
}

void RigSolver::remove(Animator& animator) { std::erase(animators_, &animator); }

void RigSolver::add(RigConstraint& constraint) {
  if (constraint.serial_ == 0) constraint.serial_ = nextSerial_++;
  if (std::find(constraints_.begin(), constraints_.end(), &constraint) == constraints_.end())
    constraints_.push_back(&constraint);
}

void RigSolver::remove(RigConstraint& constraint) { std::erase(constraints_, &constraint); }

std::vector<RigConstraint*> RigSolver::solveOrder() const {
  struct Keyed {
    int stage, depth;
    uint64_t serial;
    RigConstraint* constraint;
  };
  std::vector<Keyed> keyed;
  std::vector<Transform*> driven;
  for (RigConstraint* c : constraints_) {
    if (!runs(*c) || !c->ready() || c->weight() <= 0) continue;
    driven.clear();
    c->collectDriven(driven);
    keyed.push_back({static_cast<int>(c->stage()), driven.empty() ? 0 : depthOf(driven.front()), c->serial_, c});
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return std::tie(a.stage, a.depth, a.serial) < std::tie(b.stage, b.depth, b.serial);
  });
  std::vector<RigConstraint*> order;
  order.reserve(keyed.size());
  for (const Keyed& k : keyed) order.push_back(k.constraint);
  return order;
}

void RigSolver::afterUpdate() {
  restoreAnimatedPoses();
  animate();
  solveConstraints();
}

void RigSolver::restoreAnimatedPoses() {
  for (const Driven& d : driven_) {
    Transform* t = d.transform.get();
    if (!t) continue;
    // Exact comparison on purpose: these are the very values written last pass.
    if (t->localPosition() == d.solvedPosition && t->localRotation() == d.solvedRotation) {
      t->setLocalPosition(d.animatedPosition);
      t->setLocalRotation(d.animatedRotation);
    }
  }
  driven_.clear();
}

void RigSolver::animate() {
  const float dt = game_.time().deltaTime();
  for (Animator* a : animators_)
    if (runs(*a)) a->animate(dt);
}

void RigSolver::solveConstraints() {
  const std::vector<RigConstraint*> order = solveOrder();
  // Record every driven transform's animated pose before any constraint runs:
  // a later constraint may move an earlier one's bones (as their descendant).
  std::vector<Transform*> driven;
  for (RigConstraint* c : order) c->collectDriven(driven);
  std::sort(driven.begin(), driven.end());
  driven.erase(std::unique(driven.begin(), driven.end()), driven.end());
  for (Transform* t : driven)
    driven_.push_back({t, t->localPosition(), {}, t->localRotation(), {}});

  for (RigConstraint* c : order) c->solve();

  for (Driven& d : driven_) {
    d.solvedPosition = d.transform->localPosition();
    d.solvedRotation = d.transform->localRotation();
  }
}

RigSolver& rigOf(Game& game) {
  if (RigSolver* rig = game.system<RigSolver>()) return *rig;
  return game.addSystem(std::make_unique<RigSolver>(game));
}

}  // namespace rl
