// The two server calls MotoStatus declares for a networked ragdoll. The crash
// itself never sends them (every machine makes its own ragdoll); they run on
// the server only, and only when sent by the bike's owner.
#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "game/rider/crash/moto_ragdoll_joint_imitation.h"
#include "game/rider/crash/moto_status.h"

namespace rl {

void MotoStatus::spawnNetworkedRagdoll(Vec3 position, Quat rotation) {
  NetworkManager* net = networkManager();
  if (!net) return;
  GameObject& ragdoll = net->instantiate(ragdollPrefab, position, rotation);
  if (auto* imitation = ragdoll.getComponent<MotoRagdollJointImitation>()) imitation->OwnerClientId = ownerClientId();
  if (auto* object = ragdoll.getComponent<NetworkObject>()) object->spawnWithOwnership(ownerClientId());
}

void MotoStatus::despawnRagdollsOf(RpcContext caller, int32_t clientID) {
  // The argument names whose ragdolls go; the connection says who asks. A
  // client may clear only its own.
  if (clientID < 0 || static_cast<ClientId>(clientID) != caller.senderClientId) {
    game().log().error("MotoStatus: client {} may not despawn the ragdolls of client {}", caller.senderClientId,
                       clientID);
    return;
  }
  for (MotoRagdollJointImitation* ragdoll : game().findAll<MotoRagdollJointImitation>(true)) {
    if (ragdoll->OwnerClientId != static_cast<ClientId>(clientID)) continue;
    NetworkObject* object = ragdoll->gameObject().getComponent<NetworkObject>();
    if (object && object->isSpawned()) object->despawn();
    else game().destroy(ragdoll->gameObject());
  }
}

}  // namespace rl
