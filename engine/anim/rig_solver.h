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
//
// Culled rigs. A rig is an animator with the constraints that belong to it
// (rig_constraint.h). A culled rig (animator.h) takes no part in a pass
// beyond its animator's clock: what its constraints wrote stays recorded
// until the pass (or poseNow) that writes the rig again goes through steps 1
// to 3 for it, with the animator's pose as of its latest pass. Nothing read
// back from a rig depends on the passes that skipped it, so a rig written
// late holds what it would hold had it been written every pass.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/system.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace rl {

class Animator;
struct FrameView;
class Game;
class RigConstraint;
class Transform;

/// A transform written by a rig's constraints: its pose before them and after them.
struct ConstrainedPose {
  Ref<Transform> transform;
  Vec3 animatedPosition, solvedPosition;  // local
  Quat animatedRotation, solvedRotation;  // local
};

class RigSolver : public System {
 public:
  explicit RigSolver(Game& game) : game_(game) {}

  void afterUpdate() override;

  /// The constraints the next pass would solve, in solving order.
  std::vector<RigConstraint*> solveOrder() const;
  /// Passes run so far; the latest one is numbered passes().
  uint64_t passes() const { return passes_; }

 private:
  friend class Animator;
  friend class RigConstraint;
  void add(Animator& animator);
  void remove(Animator& animator);
  void add(RigConstraint& constraint);
  void remove(RigConstraint& constraint);
  void drivenChanged(RigConstraint& constraint);

  /// A live constraint and the rig it belongs to, looked up on its first pass.
  struct Member {
    RigConstraint* constraint;
    Ref<Animator> rig;
    bool rigKnown = false;
    bool hadRig = false;  // a rig whose animator went away is looked up again
  };

  /// A constraint about to be solved, with its sorting key and rig.
  struct Keyed {
    int stage, depth;
    uint64_t serial;
    RigConstraint* constraint;
    Animator* rig;
  };
  /// Whether pass number `pass` writes the rig of `animator` (nullptr: no rig, always).
  static bool writes(const Animator* animator, uint64_t pass);
  /// The animator whose rig the member's constraint belongs to, or nullptr.
  static Animator* rigOf(Member& member);
  /// The constraints pass `pass` solves, in order; with `only`, those of its rig alone.
  void collectOrder(uint64_t pass, const Animator* only, std::vector<Keyed>& out) const;
  /// Step 1 for one rig's records (they are used up).
  static void restore(std::vector<ConstrainedPose>& records);
  /// Step 3 for `order`, recording what it writes in each rig's records.
  void solve(const std::vector<Keyed>& order);
  std::vector<ConstrainedPose>& recordsOf(Animator* rig);
  void animate();
  /// Animators on inactive objects whose constraints run this pass write the
  /// pose they owe from before they went inactive.
  void writeOwedPoses(const std::vector<Keyed>& order);
  void poseNow(Animator& animator);
  /// Rigs culled in this pass that `view` sees are written now, and written by the next pass.
  void see(const FrameView& view);
  void watchRenderer();

  Game& game_;
  std::vector<Animator*> animators_;          // live (enabled, active) ones, by first activation
  mutable std::vector<Member> constraints_;   // live ones; rigs looked up as needed
  std::vector<ConstrainedPose> freeRecords_;  // written by constraints of no rig in the last pass
  std::vector<Keyed> order_;                  // this pass's, kept for its storage
  std::vector<std::pair<Transform*, Animator*>> drivenScratch_;  // solve()'s, kept for their storage
  std::vector<Animator*> rigsScratch_;
  uint64_t nextSerial_ = 1;
  uint64_t passes_ = 0;
  bool watchingRenderer_ = false;
};

/// The RigSolver of `game`, made and added to the game's systems on first use.
RigSolver& rigOf(Game& game);

}  // namespace rl
