#include "game/rider/crash/ragdoll_camera_follow.h"

#include "engine/core/game.h"
#include "engine/math/quaternion.h"

namespace rl {

void RagdollCameraFollow::lateUpdate() {
  if (!watched) return;
  const Vec3 body = watched->position();
  if (!offset_) offset_ = transform().position() - body;
  // The camera sits behind and above the rider, never straight over him, so
  // the look direction always has a heading.
  transform().setPositionAndRotation(body + *offset_, Quat::lookRotation(-*offset_));
}

}  // namespace rl
