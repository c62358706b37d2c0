#include "game/ride/ride_session.h"

#include "engine/net/network_manager.h"
#include "game/ride/loopback_host_transport.h"
#include "game/session/nexo_relay.h"
#include "game/session/player_spawner.h"

namespace rl {

int spawnPointCount(Game& game) { return static_cast<int>(game.findAllWithTag(kSpawnPointTag).size()); }

bool keepOnlySpawnPoint(Game& game, int index) {
  std::vector<GameObject*> points = game.findAllWithTag(kSpawnPointTag);
  if (points.empty()) return false;
  const size_t kept = static_cast<size_t>(index) % points.size();
  for (size_t i = 0; i < points.size(); ++i)
    if (i != kept) points[i]->setTag("Untagged");
  return true;
}

NetworkManager* sessionManagerOf(Game& game) {
  GameObject* holder = game.findWithTag(kMultiplayerObjTag);
  return holder ? holder->getComponent<NetworkManager>() : nullptr;
}

LoopbackHostTransport* useLoopbackHostTransport(Game& game) {
  NetworkManager* net = sessionManagerOf(game);
  if (!net) return nullptr;
  auto transport = std::make_unique<LoopbackHostTransport>(kSoloPort);
  LoopbackHostTransport* kept = transport.get();
  net->setTransport(std::move(transport));
  return kept;
}

}  // namespace rl
