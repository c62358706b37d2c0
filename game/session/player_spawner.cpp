#include "game/session/player_spawner.h"

#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {

std::vector<Ref<GameObject>>& PlayerSpawner::spawners(Game& game) { return game.context().get<SpawnPoints>().spawners; }

void PlayerSpawner::start() {
  collectSpawnPoints();
  if (isOwner()) requestOwnBike();
}

void PlayerSpawner::collectSpawnPoints() {
  std::vector<Ref<GameObject>>& list = spawners(game());
  list.clear();
  for (GameObject* point : game().findAllWithTag(kSpawnPointTag)) list.emplace_back(point);
}

void PlayerSpawner::requestOwnBike() {
  NetworkManager* net = networkManager();
  if (!net || !net->isConnectedClient()) return;
  const int32_t bike = read(prefsOf(game()), kIdBike);
  const int32_t point = game().random().range(0, static_cast<int>(spawners(game()).size()));
  SpawnPlayerServerRpc(net->localClientId(), bike, point);
}

void PlayerSpawner::spawnBike(RpcContext ctx, uint64_t playerId, int32_t motoID, int32_t spawner) {
  if (playerId != ctx.senderClientId) {
    game().log().error("SpawnPlayerServerRpc from client {} for client {} refused", ctx.senderClientId, playerId);
    return;
  }
  const std::vector<Ref<GameObject>>& points = spawners(game());
  if (motoID < 0 || motoID >= static_cast<int32_t>(prefabs.size())) return;
  if (spawner < 0 || spawner >= static_cast<int32_t>(points.size()) || !points[spawner]) return;
  NetworkManager* net = networkManager();
  if (!net) return;

  const Transform& at = points[spawner]->transform();
  GameObject& bike = net->instantiate(prefabs[motoID], at.position(), at.rotation());
  if (auto* object = bike.getComponent<NetworkObject>()) object->spawnWithOwnership(playerId, false);
}

void registerPlayerSpawner(Game& game, NetworkManager& net, std::vector<std::string> bikeTemplates) {
  for (const std::string& id : bikeTemplates) net.registerTemplate(id);
  game.templates().add(kPlayerSpawnerTemplateId, [bikeTemplates](Game& g) -> GameObject& {
    GameObject& root = g.create(kPlayerSpawnerTemplateId);
    root.addComponent<NetworkObject>();
    root.addComponent<PlayerSpawner>().prefabs = bikeTemplates;
    return root;
  });
  net.setPlayerTemplate(kPlayerSpawnerTemplateId);
}

}  // namespace rl
