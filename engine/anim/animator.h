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
//
// Culling. With CullUpdateTransforms the animator's clock (fades, breathing)
// still advances every pass, but its pose and the constraints of its rig (see
// rig_solver.h) are only written while a rendered frame sees it: the pass
// after a frame whose view took in the sphere of cullingRadius() around the
// root bone (in view or casting a shadow into it). A culled rig that comes
// into view is posed by the renderer before anything is drawn, and poseNow()
// brings it up to date for any other reader, so whoever reads the bones finds
// the pose an always-animated rig would show: the animator's latest pose and
// the constraints solved over it against their targets as they are now. What
// history shows in the bones is written even while culled: every pass of a
// cross-fade (the bones it lets go keep its last blend), and the pose owed
// when another is played or the breathing changes.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/breathing.h"
#include "engine/anim/pose.h"
#include "engine/anim/rig_solver.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class Skeleton;
class Transform;

enum class AnimatorCullingMode {
  AlwaysAnimate,         ///< posed every pass, seen or not (the default)
  CullUpdateTransforms,  ///< posed only while seen, or when asked (poseNow)
};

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

  const Breathing& breathing() const { return breathing_; }
  void setBreathing(Breathing breathing);

  AnimatorCullingMode cullingMode() const { return cullingMode_; }
  void setCullingMode(AnimatorCullingMode mode) { cullingMode_ = mode; }
  /// Radius (m) of the sphere around the root bone that holds every pose of
  /// the rig, tested against the rendered view; 2 unless set.
  float cullingRadius() const { return cullingRadius_; }
  void setCullingRadius(float metres) { cullingRadius_ = metres; }
  /// Whether the last rig pass (or a poseNow() since) wrote this rig.
  bool posedInLastPass() const;
  /// Writes the rig now when the last pass left it culled: the pose, then the
  /// rig's constraints over it. Does nothing for a rig that is up to date.
  void poseNow();

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class RigSolver;
  /// The held pose resolved against the skeleton: bones by reference, in pose order.
  struct HeldBone {
    size_t bone;       // index into the skeleton's bones
    BonePose pose;     // the held pose's, or the bind rotation of a bone only breathing turns
    int breaths = 0;   // times the breathing turns it
  };

  /// Advances the fade and breathing by `dt` game seconds; the pose is owed until writePose().
  void advance(float dt);
  /// Writes the pose of the animator's current state.
  void writePose();
  bool resolveSkeleton();
  bool heldBoundTo(const Skeleton& skeleton) const;
  void bindHeld(Skeleton& skeleton);
  void writeHeld(Skeleton& skeleton);
  void write(const Pose& pose, Skeleton& skeleton);
  void breathe(Pose& pose, Skeleton& skeleton);
  Transform* boneOrReport(Skeleton& skeleton, const std::string& name);
  void reportMissing(const std::string& name);

  Ref<Skeleton> skeleton_;
  bool reportedNoSkeleton_ = false;
  std::set<std::string, std::less<>> reportedMissing_;  // unknown bone names already logged
  Pose from_;
  Pose to_;
  float fadeSeconds_ = 0;
  float fadeElapsed_ = 0;
  double breathingPhase_ = 0;
  Breathing breathing_;

  std::vector<HeldBone> held_;
  const Skeleton* heldSkeleton_ = nullptr;  // what held_ is bound to, at which binding
  uint64_t heldBinding_ = 0;
  bool heldValid_ = false;

  AnimatorCullingMode cullingMode_ = AnimatorCullingMode::AlwaysAnimate;
  float cullingRadius_ = 2;
  bool writeOwed_ = false;  // the clock moved since the pose was last written
  uint64_t seenForPass_ = 0;  // the pass written because the frame before it saw the rig
  uint64_t posedInPass_ = 0;  // the pass that last wrote it, or after which poseNow() did
  std::vector<ConstrainedPose> records_;  // what the rig's constraints wrote when it was last written
};

}  // namespace rl
