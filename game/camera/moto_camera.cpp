#include "game/camera/moto_camera.h"

#include "engine/core/game.h"
#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"
#include "engine/physics/physics.h"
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

void MotoCamera::start() { perfectMouseLook = gameObject().getComponent<MotoPerfectMouseLook>(); }

void MotoCamera::lateUpdate() {
  takeHandedTarget();
  Transform* followed = target.get();
  if (!followed) return;
  float dt = game().time().deltaTime();

  wantedHeight = followed->position().y + height;
  currentHeight = transform().position().y;
  wantedRotationAngle = followed->eulerAngles().y;
  currentRotationAngle = transform().eulerAngles().y;

  smoothHeading(dt);
  smoothHeight();
  smoothDistance(dt);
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
  if (away.length() <= kNoDirection) return;
  Vec3 u = away.normalized();
  RaycastHit hit;
  if (physicsOf(game()).raycast(origin, u, hit, kRayReach * distance))
    transform().setPosition(hit.point - u * kObstacleGap);
}

}  // namespace rl
