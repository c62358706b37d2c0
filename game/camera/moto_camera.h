#pragma once
// MotoCamera: the follow camera, on the scene's main camera. It keeps behind
// and above its target, smoothing heading, height and distance, looks at the
// target and pulls in in front of anything standing between the two.
//
// The target: the local bike hands over its body (BikeCameraTarget in the
// game's context) on its first frame; the camera takes each newly handed
// target once, so the crash and recovery sequences can point it at the ragdoll
// and back by writing `target` without the handed bike taking it back.
//
// Until it has a target, the camera on its object waits (Camera::waiting: the
// frames it sees are not presented), for at most kLongestWait seconds of real
// time. A target taken while it has none puts it at once where it settles:
// `distance` behind along the target's heading, `height` above it; from then
// on it follows smoothly.
//
// Every lateUpdate, with a target (see moto_camera.cpp for the steps):
//   heading  smoothed towards the target's, unless the pointer look is turning
//            the view (`movement`), when the camera keeps its own heading
//   height   moves a fixed fraction of the way each frame (heightDamping times
//            the physics step, not the frame time)
//   distance smoothed towards `distance` in 0.1 s
//   look     at the target itself on the first frame, at lookAtHeight above it
//            from then on
//   pull-in  a ray from the look-at point towards the camera, as long as
//            0.99 × distance and at least to the camera and past its near clip
//            plane, that hits the static world (bikes, riders and ragdolls are
//            rigid bodies and never count) puts the camera 2 m short of the
//            hit, towards the target, but never nearer the look-at point than
//            kMinimumDistance: a nearer obstacle leaves the camera just clear
//            of it, or lifts it over the target when even that is too close
// The pointer look on the same camera must run its lateUpdate first (it is
// added first), so its rotation is the heading this camera reads.
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "engine/physics/raycast_hit.h"

namespace rl {

class MotoPerfectMouseLook;

class MotoCamera : public Behaviour {
 public:
  // ---- authored ---------------------------------------------------------------------------------
  /// What the camera follows; nothing happens while absent.
  Ref<Transform> target;
  /// Wanted horizontal distance behind the target, metres.
  float distance = 20;
  /// Wanted height above the target, metres.
  float height = 5;
  /// Height smoothing factor, times the physics step length.
  float heightDamping = 2;
  /// Height above the target that the camera looks at, metres.
  float lookAtHeight = 0;
  /// Smooth time of the heading, seconds.
  float rotationSnapTime = 0.3f;

  // ---- state --------------------------------------------------------------------------------------
  /// Offset of the look-at point from the target; (0, lookAtHeight, 0) after the first frame.
  Vec3 lookAtVector;
  float usedDistance = 0;
  float wantedRotationAngle = 0;
  float currentRotationAngle = 0;
  float wantedHeight = 0;
  float currentHeight = 0;
  Vec3 wantedPosition;
  /// Velocities carried by the heading and the distance smoothing.
  float yVelocity = 0;
  float zVelocity = 0;
  Ref<MotoPerfectMouseLook> perfectMouseLook;

  /// Gap the pull-in leaves between the camera and the obstacle, metres.
  static constexpr float kObstacleGap = 2;
  /// The pull-in never brings the camera nearer the look-at point than this, metres.
  static constexpr float kMinimumDistance = 1;
  /// Kept between an obstacle and the camera's near clip plane, metres.
  static constexpr float kWallClearance = 0.1f;
  /// Longest the camera waits for a first target with its frames held back, real seconds.
  static constexpr float kLongestWait = 2;

  void start() override;
  void lateUpdate() override;

 private:
  void takeHandedTarget();
  /// Ends the wait that start() began once there is a target, or kLongestWait has passed.
  void waitForATarget(bool waiting);
  /// Where the smoothing would settle: heading, height and distance taken at once.
  void settleAtOnce();
  void smoothHeading(float dt);
  void smoothHeight();
  void smoothDistance(float dt);
  void moveBehind(const Transform& followed);
  void lookAtTarget(const Transform& followed);
  void pullInFrontOfObstacles(const Transform& followed);
  std::optional<RaycastHit> firstStaticHit(Vec3 origin, Vec3 direction, float length);
  Vec3 inFrontOf(const RaycastHit& hit, Vec3 origin, Vec3 u) const;
  float nearClearance() const;

  Ref<Transform> lastHandedTarget_;
  double waitingSince_ = -1;  // real time the wait began; -1 once it is over
};

}  // namespace rl
