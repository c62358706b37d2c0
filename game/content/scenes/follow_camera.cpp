/*
 * Looks the bike up afresh in each late update, so no pointer to it is kept between frames, then
 * derives a wanted point from its position and level heading and moves part of the way there.
 */
#include "game/content/scenes/follow_camera.h"

#include <cmath>

#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "game/session/player_spawner.h"

namespace rl {

Transform* FollowCamera::localBike() const {
  NetworkManager* net = NetworkManager::instance(game());
  if (!net) return nullptr;
  for (NetworkObject* object : net->spawnedObjects())
    if (object->isOwner() && !object->gameObject().getComponent<PlayerSpawner>())
      return &object->gameObject().transform();
  return nullptr;
}

void FollowCamera::lateUpdate() {
  Transform* bike = localBike();
  if (!bike) return;
  Vec3 heading = bike->forward();
  heading.y = 0;
  // A bike pointing straight up or down has almost no level heading left, too little to normalize.
  if (heading.length() < 1e-3f) heading = Vec3::forward();
  heading = heading.normalized();

  const Vec3 target = bike->position();
  const Vec3 wanted = target - heading * distance + Vec3::up() * height;
  // Exponential easing keeps the pace independent of the frame rate: sharpness 5 over 1/60 s gives
  // a blend of about 0.08.
  const float blend = 1 - std::exp(-sharpness * game().time().deltaTime());
  const Vec3 position = lerp(transform().position(), wanted, blend);
  transform().setPositionAndRotation(position, Quat::lookRotation(target + Vec3::up() - position));
}

}  // namespace rl
