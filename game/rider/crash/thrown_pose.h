#pragma once
// ThrownPose: what the animated copy inside a ragdoll plays, so that the
// joints following it make the body look thrown rather than still seated.
//
// On the animated copy (CharacterCopyAnimations), next to its Skeleton and
// Animator. The copy starts from the crashed rider's pose, which the ragdoll's
// joint followers put on it in their first frame; from the frame after that
// the copy fades from that pose into `falling` (arms flung out, legs
// trailing), and once the rider has been down for `lieAfter` seconds, into
// `lying` (limbs loose on the ground).
// Once lying and still (every body slower than restSpeed for restAfter
// seconds), or letGoAfter seconds after the lying pose at the latest, the
// joints let go: a drive pulling towards a pose that the road (or the crashed
// bike) does not let the body take would keep it twitching and awake. The
// body then settles as it lies, held only by its joints' limits, and once it
// has settled (every body slower than settleSpeed for restAfter seconds) it
// is put to sleep where it lies, with the crashed bike if
// that is as still (turning slower than restTurn too); again whenever
// something wakes it and it comes to rest once more.
#include "engine/anim/pose.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class Animator;
class MotoRagdollJointImitation;

class ThrownPose : public Behaviour {
 public:
  // ---- authored ---------------------------------------------------------------------------------
  Pose falling;
  Pose lying;
  /// Seconds from the seated pose to `falling`.
  float fallFade = 0.3f;
  /// Seconds after the fall starts when the body goes loose.
  float lieAfter = 1.2f;
  /// Seconds from `falling` to `lying`.
  float lieFade = 0.8f;
  /// Seconds the ragdoll's bodies must stay slower than restSpeed, once
  /// lying, before the joints let go of the pose; and slower than
  /// settleSpeed, once let go, before they are put to sleep.
  float restAfter = 0.3f;
  /// m/s: the bodies are taken as still below it while the pose holds them.
  float restSpeed = 0.15f;
  /// m/s: once let go, the bodies are taken as settled below it. Held only by
  /// their limits, limbs lying on the crashed bike keep creeping off it at a
  /// few cm/s for seconds; put to sleep, they stay as they lie.
  float settleSpeed = 0.3f;
  /// rad/s: the crashed bike's bodies (its wheels) are taken as still below it.
  float restTurn = 0.5f;
  /// Seconds after the lying pose is reached when the joints let go even if
  /// the body is not still yet (a rider draped over the bike slides on).
  float letGoAfter = 1.f;

  void start() override;
  void update() override;

 private:
  bool riderPoseCopied() const;
  bool bodiesStill() const;
  void letGo();
  /// Puts the ragdoll's bodies to sleep where they lie, and the crashed bike's if it is
  /// still, unless all of the ragdoll's already sleep.
  void sleepWhereItLies();
  /// The copy's bones as they stand now: the pose the first fade starts from.
  Pose currentBones() const;

  Ref<Animator> animator_;
  Ref<MotoRagdollJointImitation> ragdoll_;
  bool falling_ = false;
  bool lying_ = false;
  bool letGo_ = false;
  float downFor_ = 0;
  float stillFor_ = 0;
};

}  // namespace rl
