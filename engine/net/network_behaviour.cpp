/*
 * Answers a behaviour's questions about ownership and role from its NetworkObject and the game's
 * manager, and routes server calls to that manager. Variables and calls enter their owner's lists
 * while they are constructed, and their position there becomes their index, so peers must declare
 * them in the same order.
 */
#include "engine/net/network_behaviour.h"

#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"

namespace rl {

NetworkObject* NetworkBehaviour::networkObject() const {
  if (NetworkObject* known = object_.get()) return known;
  // Searched again on each call until one is found; after that the answer is kept for as long as
  // the reference holds.
  object_ = gameObject().getComponentInParent<NetworkObject>(true);
  return object_.get();
}

NetworkManager* NetworkBehaviour::networkManager() const { return NetworkManager::instance(game()); }

bool NetworkBehaviour::isOwner() const {
  if (NetworkObject* o = networkObject()) return o->isOwner();
  // Without a NetworkObject, a peer counts as owner when it is the server or when no session runs.
  NetworkManager* m = networkManager();
  return !m || !m->isRunning() || m->isServer();
}

ClientId NetworkBehaviour::ownerClientId() const {
  NetworkObject* o = networkObject();
  return o ? o->ownerClientId() : kServerClientId;
}

bool NetworkBehaviour::isSpawned() const {
  NetworkObject* o = networkObject();
  return o && o->isSpawned();
}

bool NetworkBehaviour::isServer() const {
  NetworkManager* m = networkManager();
  return m && m->isServer();
}

bool NetworkBehaviour::isHost() const {
  NetworkManager* m = networkManager();
  return m && m->isHost();
}

bool NetworkBehaviour::isClient() const {
  NetworkManager* m = networkManager();
  return m && m->isClient();
}

uint16_t NetworkBehaviour::addVariable(NetworkVariableBase& v) {
  // Keeps a bare pointer to a member, so the variable must stay at its address as long as the list
  // is used.
  variables_.push_back(&v);
  return static_cast<uint16_t>(variables_.size() - 1);
}

uint16_t NetworkBehaviour::addServerCall(ServerRpcBase& call) {
  serverCalls_.push_back(&call);
  return static_cast<uint16_t>(serverCalls_.size() - 1);
}

void NetworkBehaviour::dispatchServerCall(uint16_t call, std::vector<uint8_t> arguments) {
  if (!isOwner()) {
    game().log().error("net: server call {} of \"{}\" refused: this peer does not own the object", call,
                       gameObject().name());
    return;
  }
  NetworkManager* m = networkManager();
  // Offline, isOwner() can also hold, so a missing session needs its own check.
  if (!m || !m->isRunning()) {
    game().log().error("net: server call {} of \"{}\" needs a running session", call, gameObject().name());
    return;
  }
  m->sendServerCall(*this, call, std::move(arguments));
}

// ---- members that register with their behaviour --------------------------------------------------

NetworkVariableBase::NetworkVariableBase(NetworkBehaviour* owner) : owner_(*owner), index_(owner->addVariable(*this)) {}

void NetworkVariableBase::markDirty() {
  // Only a real change of dirty_ moves the owner's count; counting a second write would leave
  // anyVariableDirty() true after the variable was cleared.
  if (dirty_) return;
  dirty_ = true;
  ++owner_.dirtyVariables_;
}

void NetworkVariableBase::clearDirty() {
  if (!dirty_) return;
  dirty_ = false;
  --owner_.dirtyVariables_;
}

bool NetworkVariableBase::permitWrite() const {
  if (owner_.isOwner()) return true;
  owner_.game().log().error("net: write to variable {} of \"{}\" refused: only the owner (client {}) writes it",
                            index_, owner_.gameObject().name(), owner_.ownerClientId());
  return false;
}

ServerRpcBase::ServerRpcBase(NetworkBehaviour* owner) : owner_(*owner), index_(owner->addServerCall(*this)) {}

void ServerRpcBase::dispatch(std::vector<uint8_t> arguments) { owner_.dispatchServerCall(index_, std::move(arguments)); }

}  // namespace rl
