/*
 * Turns a player's stored bike choice into a networked bike that the server builds. The owner's
 * copy picks the bike and the spawn point and sends both as plain numbers; the server's copy
 * checks them against its own lists before it builds anything. Refused calls are counted per
 * spawner, which means per player. The spawn-point list is shared through the game's context, so
 * it must be collected before a request is made.
 */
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
  // Every copy refills the same shared list, so without this the points of earlier copies or an
  // earlier scene would pile up.
  list.clear();
  for (GameObject* point : game().findAllWithTag(kSpawnPointTag)) list.emplace_back(point);
}

void PlayerSpawner::requestOwnBike() {
  NetworkManager* net = networkManager();
  if (!net || !net->isConnectedClient()) return;
  if (net->isHost() && game().context().get<RiderlessHost>().riderless) return;
  const int32_t point = game().random().range(0, static_cast<int>(spawners(game()).size()));
  SpawnPlayerServerRpc(net->localClientId(), storedBike(), point);
}

int32_t PlayerSpawner::storedBike() {
  const int32_t bike = read(prefsOf(game()), kIdBike);
  // The preference may hold any number: with 5 prefabs, a stored 4 is kept, while 5 or -1 falls
  // back to bike 0.
  if (bike >= 0 && bike < static_cast<int32_t>(prefabs.size())) return bike;
  game().log().warn("IdBike {} names no bike of this game (there are {}); riding bike 0", bike, prefabs.size());
  return 0;
}

void PlayerSpawner::spawnBike(RpcContext ctx, uint64_t playerId, int32_t motoID, int32_t spawner) {
  // The ids come from a client, so the sender's identity is checked first and both indexes before
  // they are used. With 3 spawn points, 0 to 2 pass, unless the object at that point is gone.
  if (playerId != ctx.senderClientId) return refuse(ctx, fmt::format("it asks for client {}", playerId));
  if (bike_) return refuse(ctx, "its bike is still in the city; a player owns one bike at a time");
  const std::vector<Ref<GameObject>>& points = spawners(game());
  if (motoID < 0 || motoID >= static_cast<int32_t>(prefabs.size()))
    return refuse(ctx, fmt::format("there is no bike {} (bikes 0 to {})", motoID, prefabs.size() - 1));
  if (spawner < 0 || spawner >= static_cast<int32_t>(points.size()) || !points[spawner])
    return refuse(ctx, fmt::format("there is no spawn point {} ({} in this scene)", spawner, points.size()));
  NetworkManager* net = networkManager();
  if (!net) return;

  const Transform& at = points[spawner]->transform();
  GameObject& bike = net->instantiate(prefabs[motoID], at.position(), at.rotation());
  if (auto* object = bike.getComponent<NetworkObject>()) object->spawnWithOwnership(playerId, false);
  bike_ = &bike;
}

// Every refusal counts, including those whose log line is held back; when a line is admitted, it
// also tells how many were held. The call that brings the count to kRefusedCallLimit, the eighth,
// disconnects the client.
void PlayerSpawner::refuse(RpcContext ctx, std::string_view why) {
  ++refusedCalls_;
  if (const std::optional<uint64_t> held = refusalLines_.admit(game().time().realTime()))
    game().log().error("SpawnPlayerServerRpc from client {} refused: {} ({} refused{})", ctx.senderClientId, why,
                       refusedCalls_, *held ? fmt::format("; {} lines not logged", *held) : std::string());
  if (refusedCalls_ < kRefusedCallLimit) return;
  if (NetworkManager* net = networkManager())
    net->disconnectClient(ctx.senderClientId, fmt::format("{} refused spawn calls", refusedCalls_));
}

void registerPlayerSpawner(Game& game, NetworkManager& net, std::vector<std::string> bikeTemplates) {
  for (const std::string& id : bikeTemplates) net.registerTemplate(id);
  // The factory keeps its own copy of the list because it runs later, whenever a spawner is
  // created.
  game.templates().add(kPlayerSpawnerTemplateId, [bikeTemplates](Game& g) -> GameObject& {
    GameObject& root = g.create(kPlayerSpawnerTemplateId);
    root.addComponent<NetworkObject>();
    root.addComponent<PlayerSpawner>().prefabs = bikeTemplates;
    return root;
  });
  net.setPlayerTemplate(kPlayerSpawnerTemplateId);
}

}  // namespace rl
