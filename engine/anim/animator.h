#pragma once
// Animator: plays procedural poses on a skeleton and cross-fades between them.
//
// The animator writes its pose to the bones once per frame, in the rig pass of
// the game's RigSolver (systems.afterUpdate(), see rig_solver.h): after every
// update() and before lateUpdate(), so behaviours that adjust bones in
// lateUpdate() (straightened fingers) work over this frame's animated pose,
// and the rig's constraints are solved over it in the same pass.
//
// Only bones named by the poses are written; every other node of the rig is
// left to the game. On top of the pose an optional breathing overlay turns
// its bones a little, periodically, in game time. A disabled animator (or one
// on an inactive object) writes nothing and the bones keep their last pose.
#include <set>
#include <string>

#include "engine/anim/breathing.h"
#include "engine/anim/pose.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class Skeleton;

class Animator : public Behaviour {
 public:
  /// The skeleton animated. Unless set, the first Skeleton on this object, then
  /// below it, then above it, found at the first pass that needs it.
  Skeleton* skeleton() const { return skeleton_.get(); }
  void setSkeleton(Skeleton& skeleton);

  /// Cross-fades from the pose shown now to `pose` over `fadeSeconds` of game
  /// time (linearly); 0 switches at the next pass. Playing during a fade fades
  /// from the blend reached so far, so nothing jumps.
  void play(Pose pose, float fadeSeconds = 0.f);
  /// The pose being faded to (or held).
  const Pose& targetPose() const { return to_; }
  /// The pose shown now: the blend between the fade's start and target.
  Pose currentPose() const;
  bool crossFading() const { return fadeProgress() < 1.f; }
  /// 0 at the start of a fade, 1 once it is complete (and with no fade).
  float fadeProgress() const;

  Breathing& breathing() { return breathing_; }
  const Breathing& breathing() const { return breathing_; }
  void setBreathing(Breathing breathing) { breathing_ = std::move(breathing); }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class RigSolver;
  /// Advances the fade and breathing by `dt` game seconds and writes the pose.
  void animate(float dt);
  bool resolveSkeleton();
  void write(const Pose& pose, Skeleton& skeleton);
  void breathe(Pose& pose, Skeleton& skeleton);
  Transform* boneOrReport(Skeleton& skeleton, const std::string& name);

  Ref<Skeleton> skeleton_;
  bool reportedNoSkeleton_ = false;
  std::set<std::string, std::less<>> reportedMissing_;  // unknown bone names already logged
  Pose from_;
  Pose to_;
  float fadeSeconds_ = 0;
  float fadeElapsed_ = 0;
  double breathingPhase_ = 0;
  Breathing breathing_;
};

}  // namespace rl
