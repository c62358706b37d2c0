#pragma once
// A behaviour of a networked object: it knows who owns its object and which
// role this peer plays, and it carries replicated variables (NetworkVariable)
// and server calls (ServerRpc) declared as its members.
//
// A NetworkBehaviour belongs to the NetworkObject on its own object or the
// nearest ancestor. Before that object is spawned, it counts as owned by the
// server; with no session running, this peer counts as owner of everything,
// so behaviours work the same offline.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/net/client_id.h"
#include "engine/net/network_variable.h"
#include "engine/net/server_rpc.h"

namespace rl {

class NetworkManager;
class NetworkObject;

class NetworkBehaviour : public Behaviour {
 public:
  /// True when this peer owns the object: only then may it write variables and call server calls.
  bool isOwner() const;
  bool isOwnedByServer() const { return ownerClientId() == kServerClientId; }
  ClientId ownerClientId() const;
  bool isSpawned() const;
  /// This peer's role in the session (false for all three without a session).
  bool isServer() const;
  bool isHost() const;
  bool isClient() const;

  NetworkObject* networkObject() const;
  /// The game's manager, or nullptr when there is none.
  NetworkManager* networkManager() const;

  /// Called on every peer when its copy of the object is spawned, after the
  /// object's state has arrived and before start().
  virtual void onNetworkSpawn() {}
  /// Called on every peer when its copy is despawned (also when the session ends),
  /// before the object is destroyed.
  virtual void onNetworkDespawn() {}

  // ---- used by the replication layer ----------------------------------------------------------
  const std::vector<NetworkVariableBase*>& variables() const { return variables_; }
  const std::vector<ServerRpcBase*>& serverCalls() const { return serverCalls_; }
  /// Position among its object's networked behaviours; set when the object spawns.
  uint16_t behaviourIndex() const { return behaviourIndex_; }
  /// Whether any of its variables was written since this peer last sent it: a tick
  /// passes over the variables of the others without reading them.
  bool anyVariableDirty() const { return dirtyVariables_ > 0; }

 private:
  friend class NetworkVariableBase;
  friend class ServerRpcBase;
  friend class NetworkObject;

  uint16_t addVariable(NetworkVariableBase& v);
  uint16_t addServerCall(ServerRpcBase& call);
  /// Sends or runs a server call after the ownership check.
  void dispatchServerCall(uint16_t call, std::vector<uint8_t> arguments);

  std::vector<NetworkVariableBase*> variables_;
  std::vector<ServerRpcBase*> serverCalls_;
  uint16_t behaviourIndex_ = 0;
  uint32_t dirtyVariables_ = 0;  // of variables_, those dirty()
  mutable Ref<NetworkObject> object_;
};

}  // namespace rl
