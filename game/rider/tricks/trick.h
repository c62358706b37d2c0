#pragma once
// Trick: one stunt pose of the rider, on its own object under the bike body,
// on every copy. TricksController shows the chosen trick's object and hides
// the others; while shown, the trick blends its pose in and out by itself
// from the bike's nose-up angle (MotoStatus::wheelieAngle), so every copy
// poses from the attitude it sees.
//
// While the pose is on (onTrick): the rider animation leaves the feet alone,
// the procedural posing is switched off, each moved limb's IK target hangs
// from the trick's pose point, open hands are opened, the limbs' constraints
// fade with the progress, a ground-touching foot is kept on the road, and a
// trick that turns the handlebar turns it (MotoController::disableHandles).
//
// Lifecycle:
//   start()        takes the bike's controller, crash status, rider animation
//                  and posing, and records each limb's own parent and pose
//   update()       progress, pose on/off, limb weights, the foot on the ground
//   lateUpdate()   the handlebar
//   onDisable()    (hidden) the pose is undone and the trick is Off
// The authored start and end angles are `startAngle` and `endAngle` here
// (`start` names the first-frame callback).
#include <vector>

#include "engine/core/ref.h"
#include "engine/net/network_behaviour.h"
#include "game/rider/tricks/limb.h"
#include "game/rider/tricks/mode.h"

namespace rl {

class MotoAnimController;
class MotoController;
class MotoProceduralIKHandler;
class MotoStatus;

class Trick : public NetworkBehaviour {
 public:
  // ---- authored -----------------------------------------------------------------------------------
  Mode mode = Mode::WheelieAngle;
  std::vector<Limb> limbs;
  /// Nose-up angle (degrees) at which the trick begins.
  float startAngle = 20;
  /// Nose-up angle of the full pose (WheelieAngle mode only).
  float endAngle = 40;
  /// The trick turns the handlebar itself, to handleRotationWhenDisabled degrees at full progress.
  bool willDisableHandles = false;
  float handleRotationWhenDisabled = 0;

  // ---- state --------------------------------------------------------------------------------------
  Ref<MotoAnimController> mAnim;
  Ref<MotoProceduralIKHandler> mIK;
  Ref<MotoController> mt;
  Ref<MotoStatus> ms;
  /// How far the pose is on, 0..1.
  float progress = 0;
  bool onTrick = false;
  /// progress was above 0 at the end of the previous frame.
  bool last = false;

  /// Ground reach of a ground-touching limb: the ray starts this far above
  /// moveTo and ends kGroundBelow below it; the limb rests kGroundLift over the hit.
  static constexpr float kGroundAbove = 0.5f;
  static constexpr float kGroundBelow = 0.06f;
  static constexpr float kGroundLift = 0.05f;
  /// AfterValue ramp: progress per second.
  static constexpr float kRampRate = 3;

  /// Puts the pose on: the limbs go to their pose points.
  void StartAnimation();
  /// Undoes the pose: the limbs go back where they were recorded.
  void StopAnimation();

  void start() override;
  void update() override;
  void lateUpdate() override;
  void onDisable() override;

 private:
  void takeReferences();
  void advanceProgress(float angle, float dt);
  void weighLimbs();
  void keepOnGround(Limb& limb);
  bool hasReferences() const { return static_cast<bool>(mAnim); }
};

}  // namespace rl
