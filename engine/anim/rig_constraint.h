#pragma once
// RigConstraint: base of the rig's constraints, each with a weight from 0 to 1
// that blends its result over the animated pose.
//
// A constraint only holds references and settings; the game's RigSolver
// solves every enabled constraint of an active object once per frame, after
// the animators wrote their poses (see rig_solver.h). Each solve starts from
// the animated pose of the frame, never from the last result, so weight 0
// leaves the animated pose untouched, weight 1 reaches the goal (where it can
// be reached), and a constant goal gives the same pose every frame.
//
// Constraints are components of any object (typically one object per
// constraint next to the rig); the bones and targets they name may lie
// anywhere in the same game. A constraint whose references are missing or
// gone is skipped.
//
// A constraint belongs to the rig of the nearest Animator at or above the
// topmost transform it drives (looked up on its first pass, and again once
// its bones change), and is culled with that animator (animator.h); one with
// no animator above its bones is solved every pass.
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"

namespace rl {

class Transform;

class RigConstraint : public Behaviour {
 public:
  /// Solving stages, in the order the solver runs them: whole-body placement
  /// (hips) first, then limbs and chest reaching their targets from there,
  /// then heads aiming from the posed chest.
  enum class Stage { MultiParent = 0, TwoBoneIK = 1, MultiAim = 2 };

  float weight() const { return weight_; }
  /// Clamped to 0..1.
  void setWeight(float weight);

  virtual Stage stage() const = 0;
  /// All references are set and alive, so solve() can run.
  virtual bool ready() const = 0;
  /// The transforms solve() writes, topmost first (its first decides the solving depth).
  virtual void collectDriven(std::vector<Transform*>& out) const = 0;

 protected:
  void onEnable() override;
  void onDisable() override;
  /// Called by the setters of the driven transforms: the rig is looked up again.
  void drivenChanged();

 private:
  friend class RigSolver;
  /// Moves the driven transforms from their current (animated) pose towards
  /// the goal by weight(). Called only when ready() and weight() > 0.
  virtual void solve() = 0;

  float weight_ = 1;
  uint64_t serial_ = 0;  // order of first activation, given by the solver; 0 before
};

}  // namespace rl
