/*
 * Runs a second game in this process as a client of the ride's host. The constructor leaves the
 * play scene built and its spawn point chosen; join() then starts the connection, connected()
 * tells when it is up, and copyOf() finds the host's bike. Nothing here steps the game after the
 * constructor's one frame, so the owner must run game()'s frames.
 */
#include "game/ride/second_peer.h"

#include "engine/audio/sound_system.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "engine/net/udp_transport.h"
#include "game/bike/moto_controller.h"
#include "game/content/scenes/game_content.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/ride/ride_session.h"

namespace rl {

namespace {

/// No session mode at all: the play scene's session component then starts nothing.
constexpr int kNoSessionMode = -1;

GameConfig peerConfig(const GameConfig& host) {
  GameConfig config = host;
  config.name = host.name + "-peer1";
  // A seed other than the host's, so the two games do not draw the same random numbers.
  config.seed = host.seed + 1;
  config.simulatedClock = true;
  return config;
}

}  // namespace

SecondPeer::SecondPeer(const GameConfig& hostConfig, int bike, int spawnPoint)
    : game_(std::make_unique<Game>(peerConfig(hostConfig))) {
  Game& g = *game_;
  g.addSystem(std::make_unique<SoundSystem>(g, SoundSystem::Output::Headless));
  registerGameContent(g);
  PreferenceStore& prefs = prefsOf(g);
  // Both preferences are written before the scene loads, so its components find them when they
  // start.
  write(prefs, kMode, kNoSessionMode);
  write(prefs, kIdBike, bike);
  g.scenes().load(kPlayScene);
  g.frame(1.f / 60);  // the scene is built at the end of this frame
  // Has to follow the frame above: until the scene is built there are no tagged points to choose
  // from.
  keepOnlySpawnPoint(g, spawnPoint);
}

SecondPeer::~SecondPeer() {
  if (NetworkManager* net = sessionManagerOf(*game_)) net->shutdown();
}

bool SecondPeer::join(uint16_t port) {
  NetworkManager* net = sessionManagerOf(*game_);
  if (!net) return false;
  UdpSettings settings;
  settings.address = "127.0.0.1";
  settings.port = port;
  // The transport must be in place before startClient() uses it. True from here means only that
  // the attempt began.
  net->setTransport(std::make_unique<UdpTransport>(settings));
  return net->startClient();
}

bool SecondPeer::connected() const {
  NetworkManager* net = sessionManagerOf(*game_);
  return net && net->isConnectedClient();
}

MotoController* SecondPeer::copyOf(uint32_t networkObjectId) {
  NetworkManager* net = sessionManagerOf(*game_);
  NetworkObject* object = net ? net->spawnedObject(networkObjectId) : nullptr;
  return object ? object->gameObject().getComponent<MotoController>() : nullptr;
}

}  // namespace rl
