#pragma once
// Gives every player of a session the bike chosen in the menu.
//
// One PlayerSpawner exists per connected player, owned by that player (it is
// the networking layer's player object, see registerPlayerSpawner). On its
// first frame every copy collects the scene's spawn points; the owner copy
// then asks the server, with SpawnPlayerServerRpc, for its bike: template
// number "IdBike" of `prefabs` at a random spawn point. The server builds the
// bike there and spawns it owned by the asking player, kept across scene
// loads, so it runs as the owner copy on that player's device only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/net/network_behaviour.h"

namespace rl {

class Game;
class NetworkManager;

/// Tag of the scene objects where bikes appear.
inline constexpr const char* kSpawnPointTag = "Spawner";
/// Template id of the per-player spawner object.
inline constexpr const char* kPlayerSpawnerTemplateId = "PlayerSpawner";

/// The spawn points of the current play scene, shared by every PlayerSpawner
/// of a game (and read by the options menu's respawn).
struct SpawnPoints {
  std::vector<Ref<GameObject>> spawners;
};

class PlayerSpawner : public NetworkBehaviour {
 public:
  /// Bike templates by bike id: id n is template n of the selection screen's list.
  std::vector<std::string> prefabs;

  /// The game's shared spawn-point list.
  static std::vector<Ref<GameObject>>& spawners(Game& game);

  /// Runs on the server: builds template `motoID` at spawn point `spawner`
  /// and spawns it owned by `playerId`. Refused when `playerId` is not the
  /// sender; an id or index out of range spawns nothing.
  ServerRpc<uint64_t, int32_t, int32_t> SpawnPlayerServerRpc{
      this, [this](RpcContext ctx, uint64_t playerId, int32_t motoID, int32_t spawner) {
        spawnBike(ctx, playerId, motoID, spawner);
      }};

  void start() override;

 private:
  void collectSpawnPoints();
  void requestOwnBike();
  void spawnBike(RpcContext ctx, uint64_t playerId, int32_t motoID, int32_t spawner);
};

/// Registers the PlayerSpawner template with `bikeTemplates` as its prefabs,
/// declares it and the bikes as networked, and makes it the player object
/// every client (the host's own included) gets as it connects.
void registerPlayerSpawner(Game& game, NetworkManager& net, std::vector<std::string> bikeTemplates);

}  // namespace rl
