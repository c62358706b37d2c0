#pragma once
// One peer of a play session for tests: a game whose play scene (2) holds
// the session object (NexoRelay + NetworkManager) and a few spawn points,
// with three small networked bike templates in place of the real bikes, and
// a menu scene (1) that counts its loads. Peers run over the in-memory hub or
// over real UDP on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game.h"
#include "engine/net/in_memory_transport.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "engine/net/udp_transport.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/session/nexo_relay.h"
#include "game/session/player_spawner.h"
#include "tests/net/free_port.h"

namespace rl::test {

inline const std::vector<std::string> kBikeTemplates{"bikeA", "bikeB", "bikeC"};

struct SpawnPointAt {
  Vec3 position;
  float heading;
};

/// Where the scenes' transports reach each other.
struct Medium {
  InMemoryHub* hub = nullptr;  // nullptr: UDP
  uint16_t udpPort = freeUdpPort();  // where solo play listens, too

  std::unique_ptr<Transport> transport() const {
    if (hub) return std::make_unique<InMemoryTransport>(*hub, "host");
    UdpSettings s;
    s.port = udpPort;
    s.timeoutMinimumMs = 500;
    s.timeoutMaximumMs = 1000;
    return std::make_unique<UdpTransport>(s);
  }
};

class SessionPeer {
 public:
  SessionPeer(std::string name, Medium medium, std::vector<SpawnPointAt> spawnPoints, uint64_t seed = 1)
      : medium_(medium), spawnPoints_(std::move(spawnPoints)) {
    GameConfig config;
    config.name = std::move(name);
    config.logToFile = false;
    config.seed = seed;
    game = std::make_unique<Game>(config);
    game->log().setCapture(true);
    game->log().setEcho(false);
    game->context().get<SoloPort>().port = medium_.udpPort;
    addBikeTemplates();
    game->scenes().add(1, "Menu", [this](Game&) { ++menuLoads; });
    game->scenes().add(2, "CenaPlay", [this](Game& g) { buildPlayScene(g); });
  }

  /// Stores the session mode and bike, loads the play scene and runs its first frames.
  void enterPlayScene(int mode, int bike = 0) {
    write(prefsOf(*game), kMode, mode);
    write(prefsOf(*game), kIdBike, bike);
    game->scenes().load(2);
    game->frame(kFrame);  // the load, at the end of this frame
    game->frame(kFrame);  // first frame of the scene: the session starts
  }

  void frame() { game->frame(kFrame); }

  /// The scene's manager; a test that reaches for it after the scene is gone fails, it does not crash.
  NetworkManager& net() const {
    NetworkManager* m = NetworkManager::instance(*game);
    if (!m) throw std::logic_error("this peer's game has no NetworkManager (the play scene is not loaded)");
    return *m;
  }
  /// Spawned bikes as this peer sees them (every spawned object but the spawners).
  std::vector<NetworkObject*> bikes() const {
    std::vector<NetworkObject*> found;
    if (!NetworkManager::instance(*game)) return found;
    for (NetworkObject* o : net().spawnedObjects())
      if (!o->gameObject().getComponent<PlayerSpawner>()) found.push_back(o);
    return found;
  }
  PlayerSpawner* ownSpawner() const {
    if (!NetworkManager::instance(*game)) return nullptr;
    for (NetworkObject* o : net().spawnedObjects())
      if (auto* s = o->gameObject().getComponent<PlayerSpawner>(); s && s->isOwner()) return s;
    return nullptr;
  }
  std::vector<std::string> errors() const { return game->log().capturedErrors(); }

  static constexpr float kFrame = 1.f / 60;
  std::unique_ptr<Game> game;
  int menuLoads = 0;

 private:
  void addBikeTemplates() {
    for (const std::string& id : kBikeTemplates)
      game->templates().add(id, [id](Game& g) -> GameObject& {
        GameObject& root = g.create(id);
        root.addComponent<NetworkObject>();
        return root;
      });
  }

  void buildPlayScene(Game& g) {
    for (const SpawnPointAt& p : spawnPoints_) {
      GameObject& point = g.create("Spawn point");
      point.setTag(kSpawnPointTag);
      point.transform().setPositionAndRotation(p.position, Quat::fromEuler(0, p.heading, 0));
    }
    GameObject& holder = g.create("MultiplayerObj");
    holder.setTag(kMultiplayerObjTag);
    holder.addComponent<NexoRelay>();
    NetworkManager& manager = holder.addComponent<NetworkManager>();
    manager.setTransport(medium_.transport());
    registerPlayerSpawner(g, manager, kBikeTemplates);
  }

  Medium medium_;
  std::vector<SpawnPointAt> spawnPoints_;
};

/// Runs frames on every peer (and the hub's clock) until `done` or a few seconds pass.
inline bool runUntil(std::vector<SessionPeer*> peers, InMemoryHub* hub, const std::function<bool()>& done,
                     int maxFrames = 600) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    for (SessionPeer* p : peers) p->frame();
    if (hub) hub->advance(SessionPeer::kFrame);
    else std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return done();
}

}  // namespace rl::test
