/*
 * Ties the NetworkManager to the frame: messages are received before transforms play back, so new
 * poses count in the same frame, and ticks run after the updates. Both use unscaled time, so game
 * time scaling does not slow them.
 */
#include "engine/net/network_system.h"

#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"

namespace rl {

void NetworkSystem::beforeFrame() {
  NetworkManager* manager = NetworkManager::instance(game_);
  if (!manager) return;
  manager->receive();
  manager->interpolateTransforms(game_.time().unscaledDeltaTime());
}

void NetworkSystem::afterUpdate() {
  if (NetworkManager* manager = NetworkManager::instance(game_))
    manager->runTicks(game_.time().unscaledDeltaTime());
}

void NetworkSystem::onObjectDestroyed(GameObject& object) {
  NetworkManager* manager = NetworkManager::instance(game_);
  if (!manager) return;
  if (auto* networkObject = object.getComponent<NetworkObject>()) manager->objectDestroyed(*networkObject);
}

}  // namespace rl
