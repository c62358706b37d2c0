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
//
// A player owns at most one bike at a time: the server refuses a call while the
// bike it built for that player still exists, and one for a bike or spawn point
// that does not exist, each with a rate-limited log line; a client that keeps
// making refused calls is disconnected.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/net/log_budget.h"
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

/// In the game's Context: a dedicated host keeps the session for the others
/// and rides nothing itself, so its own spawner asks for no bike.
struct RiderlessHost {
  bool riderless = false;
};

class PlayerSpawner : public NetworkBehaviour {
 public:
  /// Bike templates by bike id: id n is template n of the selection screen's list.
  std::vector<std::string> prefabs;

  /// The game's shared spawn-point list.
  static std::vector<Ref<GameObject>>& spawners(Game& game);

  /// Refused calls from one client after which the server disconnects it.
  static constexpr int kRefusedCallLimit = 8;

  /// Runs on the server: builds template `motoID` at spawn point `spawner`
  /// and spawns it owned by `playerId`. Refused when `playerId` is not the
  /// sender or the bike built for it before still exists; an id or index out
  /// of range spawns nothing.
  ServerRpc<uint64_t, int32_t, int32_t> SpawnPlayerServerRpc{
      this, [this](RpcContext ctx, uint64_t playerId, int32_t motoID, int32_t spawner) {
        spawnBike(ctx, playerId, motoID, spawner);
      }};

  void start() override;

 private:
  void collectSpawnPoints();
  void requestOwnBike();
  void spawnBike(RpcContext ctx, uint64_t playerId, int32_t motoID, int32_t spawner);
  void refuse(RpcContext ctx, std::string_view why);
  /// The stored bike id, or 0 when it names no bike of this game.
  int32_t storedBike();

  // Server side.
  Ref<GameObject> bike_;  // the bike built for this spawner's player, while it exists
  int refusedCalls_ = 0;
  LogBudget refusalLines_{4, 10};
};

/// Registers the PlayerSpawner template with `bikeTemplates` as its prefabs,
/// declares it and the bikes as networked, and makes it the player object
/// every client (the host's own included) gets as it connects.
void registerPlayerSpawner(Game& game, NetworkManager& net, std::vector<std::string> bikeTemplates);

}  // namespace rl
