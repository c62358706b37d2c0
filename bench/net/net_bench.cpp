// What replication costs on the wire: a session of real bikes (the bike
// templates with their rider, every behaviour that publishes a value), each
// ridden by an autopilot on its owner's peer, over real UDP on loopback, in
// real time so ENet's own timers (acknowledgements, pings, resends) act as
// they do in a game.
//
// Every byte that crosses a socket is counted: each datagram's UDP payload
// (ENet's headers, acknowledgements and pings included) plus 28 bytes of IPv4
// and UDP header. Figures are per remote bike: the session's wire bytes per
// second divided by the remote copies it keeps up to date, peers × (peers − 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "engine/net/udp_transport.h"
#include "engine/physics/box_collider.h"
#include "game/bike/moto_controller.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/scenes/play_scene_parts.h"
#include "game/ride/bot_riders.h"
#include "game/session/network_tick_rate.h"

namespace rl {
namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.f / 60;
constexpr size_t kIpUdpHeaderBytes = 28;
/// Bikes ride a circle of this radius, each starting at its own angle.
constexpr float kRouteRadius = 80;
constexpr int kRoutePoints = 48;
constexpr double kWarmUpSeconds = 3;

std::vector<Vec2> circleRoute() {
  std::vector<Vec2> route;
  for (int i = 0; i < kRoutePoints; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kRoutePoints;
    route.push_back({kRouteRadius * std::sin(a), kRouteRadius * std::cos(a)});
  }
  return route;
}

/// One player's game: a flat ground, the bike content and a session manager.
struct BenchPeer {
  explicit BenchPeer(int index) {
    game = std::make_unique<Game>(GameConfig{.logToFile = false, .name = "peer" + std::to_string(index)});
    game->log().setEcho(false);
    GameObject& ground = game->create("ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({400, 1, 400});
    registerSubsystemContent(*game);
    net = &game->create("MultiplayerObj").addComponent<NetworkManager>();
    net->config.tickRate = kNetworkTickRate;
    registerBikeNetworkTemplates(*net);
  }
  uint64_t wireBytesSent() const {
    const TransportStats s = net->transport()->stats();
    return s.bytesSent + kIpUdpHeaderBytes * s.datagramsSent;
  }
  uint64_t datagramsSent() const { return net->transport()->stats().datagramsSent; }
  const NetworkStats& stats() const { return net->stats(); }

  std::unique_ptr<Game> game;
  NetworkManager* net = nullptr;
};

/// A host and peers − 1 clients, each with one bike of its own riding the circle.
class RidingSession {
 public:
  explicit RidingSession(int peers) {
    peers_.push_back(std::make_unique<BenchPeer>(0));
    const uint16_t port = hostOnFreePort(*peers_[0]->net, peers);
    ok_ = port != 0;
    for (int i = 1; i < peers && ok_; ++i) {
      peers_.push_back(std::make_unique<BenchPeer>(i));
      UdpSettings settings;
      settings.port = port;
      peers_.back()->net->setTransport(std::make_unique<UdpTransport>(settings));
      ok_ = peers_.back()->net->startClient();
    }
    ok_ = ok_ && runUntil([&] { return everyoneWelcomed(); });
    for (int i = 0; i < peers && ok_; ++i) spawnBike(i);
    ok_ = ok_ && runUntil([&] { return everyoneHasEveryBike(); });
    for (int i = 0; i < kWarmUpSeconds / kFrame && ok_; ++i) frame();
  }

  bool ok() const { return ok_; }
  int peers() const { return static_cast<int>(peers_.size()); }

  /// One frame on every peer, then as long a wait as keeps the session on the wall clock.
  void frame() {
    if (frames_ == 0) start_ = Clock::now();
    for (auto& p : peers_) p->game->frame(kFrame);
    ++frames_;
    const std::chrono::duration<double> elapsed(frames_ * kFrame);
    const auto due = start_ + std::chrono::duration_cast<Clock::duration>(elapsed);
    if (Clock::now() < due) std::this_thread::sleep_until(due);
  }
  double simulatedSeconds() const { return frames_ * kFrame; }
  double wallSeconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

  uint64_t wireBytes() const {
    uint64_t total = 0;
    for (auto& p : peers_) total += p->wireBytesSent();
    return total;
  }
  uint64_t hostWireBytes() const { return peers_[0]->wireBytesSent(); }
  uint64_t datagrams() const {
    uint64_t total = 0;
    for (auto& p : peers_) total += p->datagramsSent();
    return total;
  }
  /// What every peer's state packets carried, summed.
  NetworkStats stateStats() const {
    NetworkStats sum;
    for (auto& p : peers_) {
      sum.statePacketsSent += p->stats().statePacketsSent;
      sum.statePacketBytes += p->stats().statePacketBytes;
      sum.stateValueBytes += p->stats().stateValueBytes;
      sum.statePoseBytes += p->stats().statePoseBytes;
    }
    return sum;
  }
  /// Bikes of the owners still riding (not crashed, not stopped).
  int ridingBikes() const {
    int riding = 0;
    for (const auto& m : bikes_)
      if (m && m->rb && m->rb->velocity().length() > 2) ++riding;
    return riding;
  }

 private:
  /// Starts `net` as a host on the first free loopback port from 27700 on,
  /// taking every peer of the session from the one address; 0 when none is free.
  static uint16_t hostOnFreePort(NetworkManager& net, int peers) {
    for (uint16_t port = 27700; port < 27764; ++port) {
      UdpSettings settings;
      settings.port = port;
      settings.maxPeers = static_cast<size_t>(peers);
      settings.maxPeersPerAddress = static_cast<size_t>(peers);
      net.setTransport(std::make_unique<UdpTransport>(settings));
      if (net.startHost()) return port;
    }
    return 0;
  }
  template <class F>
  bool runUntil(F&& done) {
    for (int i = 0; i < 600; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  bool everyoneWelcomed() const {
    for (auto& p : peers_)
      if (!p->net->isConnectedClient()) return false;
    return true;
  }
  bool everyoneHasEveryBike() const {
    for (auto& p : peers_)
      if (p->net->spawnedObjects().size() != peers_.size()) return false;
    return true;
  }
  /// The host builds peer i's bike where its route starts and hands it to that peer,
  /// whose copy an autopilot then rides.
  void spawnBike(int i) {
    BenchPeer& host = *peers_[0];
    const std::vector<Vec2> route = circleRoute();
    const size_t at = static_cast<size_t>(i) * route.size() / peers_.size();
    const Vec2 from = route[at], to = route[(at + 1) % route.size()];
    const float heading = std::atan2(to.x - from.x, to.y - from.y) * 57.29578f;
    GameObject& bike = host.net->instantiate(bikeTemplateId(i % bikeTemplateCount()), {from.x, 0.5f, from.y},
                                             Quat::fromEuler(0, heading, 0));
    NetworkObject& object = *bike.getComponent<NetworkObject>();
    const ClientId owner = i == 0 ? kServerClientId : peers_[i]->net->localClientId();
    object.spawnWithOwnership(owner);
    const uint32_t id = object.networkObjectId();
    runUntil([&] { return peers_[i]->net->spawnedObject(id) != nullptr; });
    NetworkObject* copy = peers_[i]->net->spawnedObject(id);
    if (!copy) return;
    MotoController* moto = copy->gameObject().getComponent<MotoController>();
    addAutopilot(*moto, route);
    bikes_.emplace_back(moto);
  }

  std::vector<std::unique_ptr<BenchPeer>> peers_;
  std::vector<Ref<MotoController>> bikes_;
  bool ok_ = false;
  int frames_ = 0;
  Clock::time_point start_;
};

/// Wire bytes per second per remote bike, every byte on the sockets counted;
/// beside it, where they go (per remote bike and second): the values and the
/// poses in state packets, the rest of those packets (numbers, acks, object
/// ids, presence bits), and everything else on the wire (ENet's and IPv4/UDP
/// headers, reliable packets, ENet's pings and acknowledgements).
void BM_WireBytesPerRemoteBike(benchmark::State& state) {
  RidingSession session(static_cast<int>(state.range(0)));
  if (!session.ok()) return state.SkipWithError("the session did not come up on loopback");
  const uint64_t bytes0 = session.wireBytes(), host0 = session.hostWireBytes(), datagrams0 = session.datagrams();
  const NetworkStats state0 = session.stateStats();
  const double sim0 = session.simulatedSeconds(), wall0 = session.wallSeconds();
  for (auto _ : state) session.frame();
  const double seconds = session.simulatedSeconds() - sim0;
  const double remoteCopies = session.peers() * (session.peers() - 1.0);
  const auto perRemoteBike = [&](double bytes) { return bytes / seconds / remoteCopies; };
  const NetworkStats state1 = session.stateStats();
  const double wire = session.wireBytes() - bytes0, packets = state1.statePacketBytes - state0.statePacketBytes;
  const double values = state1.stateValueBytes - state0.stateValueBytes;
  const double poses = state1.statePoseBytes - state0.statePoseBytes;
  state.counters["bytes_per_s_per_remote_bike"] = perRemoteBike(wire);
  state.counters["values_B"] = perRemoteBike(values);
  state.counters["poses_B"] = perRemoteBike(poses);
  state.counters["state_framing_B"] = perRemoteBike(packets - values - poses);
  state.counters["other_wire_B"] = perRemoteBike(wire - packets);
  state.counters["state_packet_bytes"] = packets / (state1.statePacketsSent - state0.statePacketsSent);
  state.counters["host_upload_kbit_per_s"] = (session.hostWireBytes() - host0) * 8 / seconds / 1000;
  state.counters["datagrams_per_s_per_peer"] = (session.datagrams() - datagrams0) / seconds / session.peers();
  state.counters["sim_s_per_wall_s"] = seconds / (session.wallSeconds() - wall0);
  state.counters["bikes_riding"] = session.ridingBikes();
}
BENCHMARK(BM_WireBytesPerRemoteBike)->Arg(2)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WireBytesPerRemoteBike)->Arg(16)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace rl
