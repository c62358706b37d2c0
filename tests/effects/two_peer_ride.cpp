/*
 * Builds a host game and a peer game in one process and steps them in lockstep, so that a test can
 * compare the bike on the host with its copy on the peer. The constructor does the work in a fixed
 * order: load the scene, wait for the host's bike, apply the caller's changes, then connect the
 * peer and wait for the copy. Input goes through a script player to the host's widgets only.
 * Simulated time advances by fixed frames, but packets need real time, so each shared frame also
 * sleeps briefly.
 */
#include "tests/effects/two_peer_ride.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/sound_system.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "game/content/scenes/game_content.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/ride/control_mode.h"
#include "game/ride/loopback_host_transport.h"
#include "game/ride/ride_session.h"

namespace rl::test {

namespace {

RideEvent eventOn(RideEvent::Kind kind, const std::string& widget) {
  RideEvent e;
  e.kind = kind;
  e.widget = widget;
  return e;
}

}  // namespace

TwoPeerRide::TwoPeerRide(int bike, const std::function<void(MotoController&)>& beforeJoin) {
  host_ = std::make_unique<Game>(GameConfig{.logToFile = false, .name = "two-peer-host"});
  Game& g = *host_;
  g.log().setEcho(false);
  g.log().setCapture(true);
  g.addSystem(std::make_unique<SoundSystem>(g, SoundSystem::Output::Headless));
  registerGameContent(g);
  // Mode and bike are stored before the scene loads, so that they are in place when the bike
  // appears.
  write(prefsOf(g), kMode, kModeSolo);
  write(prefsOf(g), kIdBike, bike);
  applyControlMode(g, ControlMode::Buttons);
  g.scenes().load(kPlayScene);
  g.frame(kFrame);
  LoopbackHostTransport* transport = useLoopbackHostTransport(g);
  const std::vector<Ref<GameObject>> points = spawnPointsOf(g);
  keepOnlySpawnPoint(points, 0);
  // Allows up to 600 frames, 10 s of game time, and stops as soon as the bike exists. Only the
  // host runs, so no sleep is needed.
  for (int i = 0; i < 600 && !owner_; ++i) {
    g.frame(kFrame);
    owner_ = MotoController::Owner(g);
  }
  player_ = std::make_unique<ScriptPlayer>(g, std::vector<RideEvent>{});
  if (!owner_ || !transport) {
    ADD_FAILURE() << "the host's bike never appeared";
    return;
  }
  if (beforeJoin) {
    beforeJoin(*owner_);
    // One frame lets the host process the changes before the peer connects.
    g.frame(kFrame);
  }
  // The peer's own bike goes to the next spawn point, away from the ridden one.
  keepOnlySpawnPoint(points, 1);
  peer_ = std::make_unique<SecondPeer>(g.config(), bike, 1);
  peer_->game().log().setCapture(true);
  peer_->game().log().setEcho(false);
  if (!peer_->join(transport->port())) {
    ADD_FAILURE() << "the peer cannot start connecting";
    return;
  }
  // The network object id is what both games share; the peer finds its copy of the bike by it.
  const uint32_t id = owner_->gameObject().getComponent<NetworkObject>()->networkObjectId();
  // The limit is wall-clock time, since the connection depends on real sockets and not on the
  // number of frames.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!remote_ && std::chrono::steady_clock::now() < deadline) {
    frame();
    remote_ = peer_->copyOf(id);
  }
  if (!remote_) ADD_FAILURE() << "the peer never saw the host's bike";
  frame(5);  // the remote copy's first frames
}

TwoPeerRide::~TwoPeerRide() {
  // The peer goes first, while the host it is connected to still exists; then the host's session
  // is shut down.
  peer_.reset();
  if (host_)
    if (NetworkManager* net = sessionManagerOf(*host_)) net->shutdown();
}

void TwoPeerRide::press(const std::string& widget) { player_->play(eventOn(RideEvent::Kind::Press, widget)); }
void TwoPeerRide::release(const std::string& widget) { player_->play(eventOn(RideEvent::Kind::Release, widget)); }
// One frame passes between press and release so that the games see the widget held. The release is
// not followed by a frame, so the caller has to run one.
void TwoPeerRide::click(const std::string& widget) {
  press(widget);
  frame();
  release(widget);
}

void TwoPeerRide::frame(int frames) {
  for (int i = 0; i < frames; ++i) {
    host_->frame(kFrame);
    if (peer_) peer_->game().frame(kFrame);
    std::this_thread::sleep_for(std::chrono::microseconds(300));  // let the sockets move
  }
}

}  // namespace rl::test
