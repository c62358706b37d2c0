/*
 * Finds the play scene's spawn points and session manager by tag, and prepares them before the
 * session starts or a player joins.
 */
#include "game/ride/ride_session.h"

#include "engine/net/network_manager.h"
#include "game/ride/loopback_host_transport.h"
#include "game/session/nexo_relay.h"
#include "game/session/player_spawner.h"

namespace rl {

std::vector<Ref<GameObject>> spawnPointsOf(Game& game) {
  std::vector<Ref<GameObject>> points;
  for (GameObject* point : game.findAllWithTag(kSpawnPointTag)) points.emplace_back(point);
  return points;
}

bool keepOnlySpawnPoint(const std::vector<Ref<GameObject>>& points, int index) {
  if (points.empty()) return false;
  const size_t kept = static_cast<size_t>(index) % points.size();
  // A point of the list gets its tag back even if an earlier call took it away, so a later call
  // can choose another. With 4 points, index 5 keeps 5 % 4 = 1.
  for (size_t i = 0; i < points.size(); ++i)
    if (GameObject* point = points[i].get()) point->setTag(i == kept ? kSpawnPointTag : "Untagged");
  return true;
}

// Sees only points still tagged: after one call a single point is left, and any index then picks
// it.
bool keepOnlySpawnPoint(Game& game, int index) { return keepOnlySpawnPoint(spawnPointsOf(game), index); }

NetworkManager* sessionManagerOf(Game& game) {
  GameObject* holder = game.findWithTag(kMultiplayerObjTag);
  return holder ? holder->getComponent<NetworkManager>() : nullptr;
}

LoopbackHostTransport* useLoopbackHostTransport(Game& game) {
  NetworkManager* net = sessionManagerOf(game);
  if (!net) return nullptr;
  auto transport = std::make_unique<LoopbackHostTransport>(kSoloPort);
  // Taken before the move below empties the unique_ptr; the returned pointer does not own the
  // transport.
  LoopbackHostTransport* kept = transport.get();
  net->setTransport(std::move(transport));
  return kept;
}

}  // namespace rl
