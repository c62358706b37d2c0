#include "engine/anim/rig_constraint.h"

#include "engine/anim/rig_solver.h"
#include "engine/core/game.h"
#include "engine/math/scalar.h"

namespace rl {

void RigConstraint::setWeight(float weight) { weight_ = clamp01(weight); }

void RigConstraint::onEnable() { rigOf(game()).add(*this); }

void RigConstraint::onDisable() {
  // No solver is made here: a game shutting down without one has nothing to unhook.
  if (RigSolver* rig = game().system<RigSolver>()) rig->remove(*this);
}

void RigConstraint::drivenChanged() {
  if (RigSolver* rig = game().system<RigSolver>()) rig->drivenChanged(*this);
}

}  // namespace rl
