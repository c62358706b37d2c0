#pragma once
// The part of an object that makes it networked: its id in the session, its
// owner, and the template every peer builds it from.
//
// The server spawns an object made with NetworkManager::instantiate() (so its
// template id is known); every connected peer, and every peer that joins later,
// then builds its own copy from the same registered template and receives the
// current values of its variables. Only the server spawns and despawns. The
// NetworkBehaviours below the object (down to any nested NetworkObject) are
// its networked behaviours, numbered in depth-first order, which is the same
// on every peer because every peer builds the same tree.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/net/client_id.h"

namespace rl {

class NetworkBehaviour;
class NetworkManager;
class NetworkTransform;
class NetworkVariableBase;

class NetworkObject : public Behaviour {
 public:
  /// Id of the spawned object, the same on every peer; 0 while not spawned.
  uint32_t networkObjectId() const { return id_; }
  bool isSpawned() const { return id_ != 0; }
  ClientId ownerClientId() const { return owner_; }
  bool isOwnedByServer() const { return owner_ == kServerClientId; }
  /// True when this peer owns the object (see NetworkBehaviour).
  bool isOwner() const;
  bool isPlayerObject() const { return playerObject_; }
  bool destroyWithScene() const { return destroyWithScene_; }

  const std::string& templateId() const { return templateId_; }
  /// Names the registered template this object was built from (NetworkManager::instantiate does it).
  void setTemplateId(std::string id) { templateId_ = std::move(id); }

  // ---- server only: each logs an error and does nothing elsewhere ------------------------------
  /// Spawns the object owned by the server.
  void spawn(bool destroyWithScene = true);
  void spawnWithOwnership(ClientId owner, bool destroyWithScene = true);
  /// Spawns the object as the player object of `client`, which then owns it.
  void spawnAsPlayerObject(ClientId client, bool destroyWithScene = true);
  /// Removes the object from the session: every copy is despawned and destroyed.
  void despawn();

  // ---- used by the replication layer ----------------------------------------------------------
  const std::vector<NetworkBehaviour*>& networkBehaviours() const { return behaviours_; }
  NetworkBehaviour* networkBehaviour(size_t index) const {
    return index < behaviours_.size() ? behaviours_[index] : nullptr;
  }
  /// Every variable of the networked behaviours, behaviour by behaviour: a
  /// variable's position here is its slot in state packets.
  const std::vector<NetworkVariableBase*>& variables() const { return variables_; }
  NetworkVariableBase* variableAt(size_t slot) const { return slot < variables_.size() ? variables_[slot] : nullptr; }
  /// The networked behaviours that are NetworkTransforms, in the same order.
  const std::vector<NetworkTransform*>& networkTransforms() const { return transforms_; }
  /// Numbers the networked behaviours below this object.
  void collectBehaviours();
  void markSpawned(uint32_t id, ClientId owner, bool playerObject, bool destroyWithScene);
  /// Forgets the spawn, after telling the behaviours; does not destroy the object.
  void markDespawned();
  void raiseNetworkSpawn();

  void onDestroy() override;

 private:
  void spawnAs(ClientId owner, bool playerObject, bool destroyWithScene);
  NetworkManager* manager() const;

  uint32_t id_ = 0;
  ClientId owner_ = kServerClientId;
  bool playerObject_ = false;
  bool destroyWithScene_ = true;
  std::string templateId_;
  std::vector<NetworkBehaviour*> behaviours_;
  std::vector<NetworkVariableBase*> variables_;
  std::vector<NetworkTransform*> transforms_;
};

}  // namespace rl
