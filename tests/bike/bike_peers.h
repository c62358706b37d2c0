#pragma once
// Games that share bikes over real UDP on loopback, each its own game in this
// process: a flat box of ground, the bike templates, and a networking layer
// on the given port. The peer tests of the bikes and of what they carry build
// on it.
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "engine/net/udp_transport.h"
#include "engine/physics/box_collider.h"
#include "game/content/bikes/bike_templates.h"

namespace rl::test {

struct BikePeerGame {
  /// `content` registers what else the bikes are built with (before the templates).
  BikePeerGame(const char* name, uint16_t port, const std::function<void(Game&)>& content = {}) {
    game = std::make_unique<Game>(GameConfig{.logToFile = false, .name = name});
    game->log().setEcho(false);
    GameObject& ground = game->create("ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({100, 1, 100});
    if (content) content(*game);
    registerBikeTemplates(*game);
    net = &game->create("MultiplayerObj").addComponent<NetworkManager>();
    UdpSettings s;
    s.port = port;
    s.timeoutMinimumMs = 500;
    s.timeoutMaximumMs = 1000;
    net->setTransport(std::make_unique<UdpTransport>(s));
    registerBikeNetworkTemplates(*net);
  }

  std::unique_ptr<Game> game;
  NetworkManager* net = nullptr;
};

/// Spawns bike template `bike` on the host, owned by `owner`; its network object id.
inline uint32_t spawnBike(NetworkManager& host, const char* bike, ClientId owner, Vec3 at) {
  GameObject& root = host.instantiate(bike, at);
  NetworkObject& object = *root.getComponent<NetworkObject>();
  object.spawnWithOwnership(owner);
  return object.networkObjectId();
}

/// Steps the host's and the client's game a frame each, then sleeps a moment
/// so the datagrams of that frame arrive on loopback before the next.
inline void frameBoth(BikePeerGame& host, BikePeerGame& client, float dt) {
  host.game->frame(dt);
  client.game->frame(dt);
  std::this_thread::sleep_for(std::chrono::microseconds(300));
}

/// Frames both until `done` holds, `frames` times at the most; whether it holds.
template <class F>
bool frameBothUntil(BikePeerGame& host, BikePeerGame& client, float dt, F&& done, int frames = 600) {
  for (int i = 0; i < frames && !done(); ++i) frameBoth(host, client, dt);
  return done();
}

}  // namespace rl::test
