#pragma once
// ContactPushOut: the target velocity and push-out of each contact row of the
// solver, so that a bounce or a landing comes out the same at any sub-step
// length. Internal to engine/physics.
//
// Bullet's own rows go wrong in two ways at an impact, by amounts that depend
// on where in the sub-step the bodies met:
// - a penetration shallower than the split-impulse threshold is pushed out by
//   velocity (Baumgarte), and that velocity outlives the penetration: a ball
//   comes back faster than its bounciness says, a crate hops off the ground;
// - a contact not touching yet gets its bounce added to the speed at which it
//   may close, so a ball turns back early, at less than its bounce speed.
//
// The rows as rewritten here:
// - an impact (closing faster than the solver's restitution threshold)
//   separates at exactly its bounciness times its impact speed (0 for no
//   bounciness), and most of its penetration (kImpactPushOutShare) is pushed
//   out positionally in that sub-step (split impulse): the bodies are moved
//   apart with no velocity left behind, and the little that is left for the
//   contact at rest to push out by velocity cannot launch anything;
// - a contact at rest pushes out as Bullet does: by velocity while shallow,
//   which meets friction and the joints in the same solve (so a ragdoll lying
//   on the road does not creep), positionally when deep;
// - a contact not touching yet may close its gap within the sub-step; if it
//   does so as an impact with bounciness, it turns back at its bounce speed.
#include <btBulletDynamicsCommon.h>

namespace rl {

class ContactPushOut {
 public:
  /// The share of an impact's penetration pushed out positionally within its sub-step.
  static constexpr float kImpactPushOutShare = 0.8f;

  /// Sets the target velocity and positional push-out of one contact row that Bullet has
  /// set up (its normal, lever arms and effective mass are kept), from the row's contact
  /// point and the velocities of the two solver bodies it joins.
  static void rewrite(btSolverConstraint& row, const btSolverBody& a, const btSolverBody& b,
                      const btContactSolverInfo& info);
};

}  // namespace rl
