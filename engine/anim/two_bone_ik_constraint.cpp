/*
 * Feeds the scene transforms of a bone chain, its target and its optional hint to the analytic
 * solver and writes the resulting rotations back. The whole chain is read before the first write,
 * since turning the root also moves mid and tip.
 */
#include "engine/anim/two_bone_ik_constraint.h"

#include <cassert>

#include "engine/anim/two_bone_ik.h"
#include "engine/core/transform.h"
#include "engine/math/scalar.h"

namespace rl {

void TwoBoneIKConstraint::setBones(Transform& root, Transform& mid, Transform& tip) {
  assert(&mid != &root && mid.isChildOf(root) && "the mid bone lies below the root bone");
  assert(&tip != &mid && tip.isChildOf(mid) && "the tip bone lies below the mid bone");
  root_ = &root;
  mid_ = &mid;
  tip_ = &tip;
  drivenChanged();
}

void TwoBoneIKConstraint::setTargetPositionWeight(float w) { positionWeight_ = clamp01(w); }
void TwoBoneIKConstraint::setTargetRotationWeight(float w) { rotationWeight_ = clamp01(w); }
void TwoBoneIKConstraint::setHintWeight(float w) { hintWeight_ = clamp01(w); }

// Skips missing bones, so it can be called before the constraint is ready.
void TwoBoneIKConstraint::collectDriven(std::vector<Transform*>& out) const {
  for (Transform* t : {root_.get(), mid_.get(), tip_.get()})
    if (t) out.push_back(t);
}

// Dereferences bones and target unchecked, so it must run only while ready() holds.
void TwoBoneIKConstraint::solve() {
  Transform& root = *root_;
  Transform& mid = *mid_;
  Transform& tip = *tip_;
  const Transform& target = *target_;
  const TwoBoneChain chain{root.position(), mid.position(),  tip.position(),
                           root.rotation(), mid.rotation(), tip.rotation()};
  TwoBoneGoal goal;
  goal.position = target.position();
  goal.rotation = target.rotation();
  // Weights multiply: a constraint weight of 0.5 and a position weight of 0.5 move the tip's aim a
  // quarter of the way.
  goal.positionWeight = weight() * positionWeight_;
  goal.rotationWeight = weight() * rotationWeight_;
  goal.hintWeight = weight() * hintWeight_;
  if (const Transform* hint = hint_.get()) goal.hint = hint->position();

  const TwoBoneSolution solved = solveTwoBoneIK(chain, goal);
  // Parents first: each world rotation is turned into a local one against the
  // already written parent.
  root.setRotation(solved.rootRotation);
  mid.setRotation(solved.midRotation);
  tip.setRotation(solved.tipRotation);
}

}  // namespace rl
