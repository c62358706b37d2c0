/*
 * Forwards spawn and despawn requests to the game's NetworkManager and holds what replication
 * reads back: the id, the owner and flat lists of behaviours, variables and transforms. A non-zero
 * id is what makes the object count as spawned. The lists must be collected before the spawn and
 * despawn callbacks are raised, since both walk them.
 */
#include "engine/net/network_object.h"

#include "engine/core/game.h"
#include "engine/core/type_cast.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_transform.h"

namespace rl {

NetworkManager* NetworkObject::manager() const { return NetworkManager::instance(game()); }

bool NetworkObject::isOwner() const {
  NetworkManager* m = manager();
  if (!m || !m->isRunning()) return true;
  // Before the spawn owner_ holds no answer yet, so the server counts as owner.
  if (!isSpawned()) return m->isServer();
  return owner_ == m->localClientId();
}

void NetworkObject::spawn(bool destroyWithScene) { spawnAs(kServerClientId, false, destroyWithScene); }

void NetworkObject::spawnWithOwnership(ClientId owner, bool destroyWithScene) {
  spawnAs(owner, false, destroyWithScene);
}

void NetworkObject::spawnAsPlayerObject(ClientId client, bool destroyWithScene) {
  spawnAs(client, true, destroyWithScene);
}

void NetworkObject::spawnAs(ClientId owner, bool playerObject, bool destroyWithScene) {
  NetworkManager* m = manager();
  if (!m || !m->isRunning()) {
    game().log().error("net: \"{}\" cannot spawn without a running session", gameObject().name());
    return;
  }
  m->spawnObject(*this, owner, playerObject, destroyWithScene);
}

void NetworkObject::despawn() {
  if (NetworkManager* m = manager()) m->despawnObject(*this);
}

// Rebuilds all three lists in one walk so their numbering agrees: behaviours with 2 and 3
// variables get slots 0 to 1 and 2 to 4.
void NetworkObject::collectBehaviours() {
  behaviours_.clear();
  variables_.clear();
  transforms_.clear();
  for (NetworkBehaviour* b : gameObject().getComponentsInChildren<NetworkBehaviour>(true)) {
    // Behaviours below a nested networked object belong to that one.
    if (b->gameObject().getComponentInParent<NetworkObject>(true) != this) continue;
    b->behaviourIndex_ = static_cast<uint16_t>(behaviours_.size());
    behaviours_.push_back(b);
    variables_.insert(variables_.end(), b->variables().begin(), b->variables().end());
    if (auto* t = castTo<NetworkTransform>(b)) transforms_.push_back(t);
  }
}

void NetworkObject::markSpawned(uint32_t id, ClientId owner, bool playerObject, bool destroyWithScene) {
  id_ = id;
  owner_ = owner;
  playerObject_ = playerObject;
  destroyWithScene_ = destroyWithScene;
  if (!destroyWithScene) gameObject().dontDestroyOnLoad = true;
}

void NetworkObject::raiseNetworkSpawn() {
  for (NetworkBehaviour* b : behaviours_) b->onNetworkSpawn();
}

// The id is cleared last, so behaviours can still read it in their callback; a second call does
// nothing.
void NetworkObject::markDespawned() {
  if (!isSpawned()) return;
  for (NetworkBehaviour* b : behaviours_) b->onNetworkDespawn();
  id_ = 0;
}

void NetworkObject::onDestroy() {
  if (NetworkManager* m = manager(); m && isSpawned()) m->objectDestroyed(*this);
}

}  // namespace rl
