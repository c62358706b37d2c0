#pragma once
// RigSolver: the game's rig pass, which animates every skeleton and then
// solves every constraint over the animated pose, once per frame.
//
// Where in the frame: systems.afterUpdate(), that is after every behaviour's
// update() and before routines resume, lateUpdate() and rendering. So
//  - targets, hints, weights and poses set in update() are used the same frame;
//  - lateUpdate() sees the finished pose (cameras, followers) and may adjust
//    it (a hand straightening its fingers over the animated pose);
//  - writes made by routines or in lateUpdate() are seen by the next pass.
//
// Each pass, in this order:
//  1. Every transform a constraint wrote in the last pass goes back to the
//     pose it had before the constraints ran, unless someone else wrote it
//     since (then that write is the new animated pose). So results never
//     accumulate, even on nodes no animator drives, and a constraint switched
//     off or destroyed leaves the animated pose behind.
//  2. Animators write their poses, in the order they were enabled.
//  3. Constraints are solved one after another, each over the result of the
//     ones before, in this fixed order: by stage (multi-parent, then two-bone
//     IK, then multi-aim), then by the depth in the scene tree of the topmost
//     transform each one drives (shallower first), then in order of first
//     activation. Constraints that are disabled, on inactive or destroyed
//     objects, missing references, or at weight 0 are skipped.
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/system.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace rl {

class Animator;
class Game;
class RigConstraint;
class Transform;

class RigSolver : public System {
 public:
  explicit RigSolver(Game& game) : game_(game) {}

  void afterUpdate() override;

  /// The constraints the next pass would solve, in solving order.
  std::vector<RigConstraint*> solveOrder() const;

 private:
  friend class Animator;
  friend class RigConstraint;
  void add(Animator& animator);
  void remove(Animator& animator);
  void add(RigConstraint& constraint);
  void remove(RigConstraint& constraint);

  /// A transform written by the constraints: its pose before them and after them.
  struct Driven {
    Ref<Transform> transform;
    Vec3 animatedPosition, solvedPosition;  // local
    Quat animatedRotation, solvedRotation;  // local
  };
  void restoreAnimatedPoses();
  void animate();
  void solveConstraints();

  Game& game_;
  std::vector<Animator*> animators_;        // live (enabled, active) ones, by first activation
  std::vector<RigConstraint*> constraints_; // live ones
  std::vector<Driven> driven_;              // written by the last pass
  uint64_t nextSerial_ = 1;
};

/// The RigSolver of `game`, made and added to the game's systems on first use.
RigSolver& rigOf(Game& game);

}  // namespace rl
