#include "game/camera/moto_camera.h"

#include <algorithm>

#include "engine/core/game.h"
#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/bike/bike_camera_target.h"
#include "game/camera/moto_perfect_mouse_look.h"

namespace rl {

namespace {
// Look-at point and camera closer than this give no direction to test along.
constexpr float kNoDirection = 0.00001f;
constexpr float kDistanceSmoothTime = 0.1f;
// The pull-in ray stops just short of the wanted distance.
constexpr float kRayReach = 0.99f;
}  // namespace

void MotoCamera::start() {
  perfectMouseLook = gameObject().getComponent<MotoPerfectMouseLook>();
  waitingSince_ = game().time().realTime();
  if (Camera* camera = gameObject().getComponent<Camera>()) camera->setWaiting(true);
}

void MotoCamera::lateUpdate() {
  const bool hadTarget = target.get() != nullptr;
  takeHandedTarget();
  Transform* followed = target.get();
  waitForATarget(!followed);
  if (!followed) return;
  float dt = game().time().deltaTime();

  wantedHeight = followed->position().y + height;
  currentHeight = transform().position().y;
  wantedRotationAngle = followed->eulerAngles().y;
  currentRotationAngle = transform().eulerAngles().y;

  if (hadTarget) {
    smoothHeading(dt);
    smoothHeight();
    smoothDistance(dt);
  } else {
    settleAtOnce();
  }
  moveBehind(*followed);
  lookAtTarget(*followed);
  pullInFrontOfObstacles(*followed);
}

void MotoCamera::takeHandedTarget() {
  BikeCameraTarget* handed = game().context().find<BikeCameraTarget>();
  if (!handed || !handed->target || handed->target == lastHandedTarget_) return;
  lastHandedTarget_ = handed->target;
  target = handed->target;
}

void MotoCamera::waitForATarget(bool waiting) {
  if (waitingSince_ < 0) return;
  if (waiting && game().time().realTime() - waitingSince_ < kLongestWait) return;
  waitingSince_ = -1;
  if (Camera* camera = gameObject().getComponent<Camera>()) camera->setWaiting(false);
}

void MotoCamera::settleAtOnce() {
  currentRotationAngle = wantedRotationAngle;
  currentHeight = wantedHeight;
  usedDistance = distance;
  yVelocity = zVelocity = 0;
}

void MotoCamera::smoothHeading(float dt) {
  bool lookTurnsTheView = perfectMouseLook && perfectMouseLook->movement;
  if (lookTurnsTheView) return;
  currentRotationAngle =
      smoothDampAngle(currentRotationAngle, wantedRotationAngle, yVelocity, rotationSnapTime, dt);
}

void MotoCamera::smoothHeight() {
  float fraction = clamp01(heightDamping * game().time().fixedDeltaTime());
  currentHeight = lerp(currentHeight, wantedHeight, fraction);
}

// The angle form of the smoothing, as the camera has always used it; it is the
// plain form for any distance below 180 m.
void MotoCamera::smoothDistance(float dt) {
  usedDistance = smoothDampAngle(usedDistance, distance, zVelocity, kDistanceSmoothTime, dt);
}

void MotoCamera::moveBehind(const Transform& followed) {
  Vec3 above = followed.position();
  above.y = currentHeight;
  Quat heading = Quat::fromEuler(0, currentRotationAngle, 0);
  wantedPosition = above + heading * Vec3{0, 0, -usedDistance};
  transform().setPosition(wantedPosition);
}

void MotoCamera::lookAtTarget(const Transform& followed) {
  Vec3 toLookAt = followed.position() + lookAtVector - transform().position();
  if (toLookAt.sqrLength() > 0) transform().setRotation(Quat::lookRotation(toLookAt));
  lookAtVector = {0, lookAtHeight, 0};
}

void MotoCamera::pullInFrontOfObstacles(const Transform& followed) {
  Vec3 origin = followed.position() + lookAtVector;
  Vec3 away = transform().position() - origin;
  const float reach = away.length();
  if (reach <= kNoDirection) return;
  Vec3 u = away / reach;
  // The whole way to where the camera stands, and as far again as its near
  // clip plane reaches: a wall just behind the camera would fill the picture.
  const float rayLength = std::max(kRayReach * distance, reach + nearClearance());
  std::optional<RaycastHit> hit = firstStaticHit(origin, u, rayLength);
  if (!hit) return;
  const Vec3 pulled = inFrontOf(*hit, origin, u);
  const bool lifted = rl::distance(pulled, origin + u * dot(pulled - origin, u)) > kNoDirection;
  transform().setPosition(pulled);
  // Lifted off the line and close over the target, the camera looks down at
  // the target itself: the look-at point above it would leave it out of the picture.
  const Vec3 toTarget = followed.position() - pulled;
  if (lifted && toTarget.length() > kNoDirection) transform().setRotation(Quat::lookRotation(toTarget));
}

// Only the static world hides the target: bikes, riders, ragdolls and loose
// bags (anything on a rigid body) never pull the camera in.
std::optional<RaycastHit> MotoCamera::firstStaticHit(Vec3 origin, Vec3 direction, float length) {
  for (const RaycastHit& hit : physicsOf(game()).raycastAll(origin, direction, length))
    if (!hit.rigidbody()) return hit;
  return std::nullopt;
}

// kObstacleGap in front of the obstacle, but never nearer the look-at point
// than kMinimumDistance (the camera would sit in the rider's back, or pass
// him). An obstacle too close for that lifts the camera over the target
// instead, looking down at it.
Vec3 MotoCamera::inFrontOf(const RaycastHit& hit, Vec3 origin, Vec3 u) const {
  const float gapped = hit.distance - kObstacleGap;
  if (gapped >= kMinimumDistance) return origin + u * gapped;
  const float clear = hit.distance - nearClearance();
  if (clear >= kMinimumDistance) return origin + u * kMinimumDistance;
  return origin + u * std::max(clear, 0.f) + Vec3::up() * kMinimumDistance;
}

float MotoCamera::nearClearance() const {
  const Camera* camera = gameObject().getComponent<Camera>();
  return (camera ? camera->nearClipPlane() : 0.f) + kWallClearance;
}

}  // namespace rl
