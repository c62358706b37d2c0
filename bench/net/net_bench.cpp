// What replication costs on the wire and how far one host fans out, both over
// real UDP on loopback (ENet's own headers, acknowledgements and pings included).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "engine/net/network_transform.h"
#include "engine/net/udp_transport.h"

namespace rl {
namespace {

/// Five values a bike publishes every tick: wheel spin, lean, throttle, a flag and a pose offset.
class Rider : public NetworkBehaviour {
 public:
  NetworkVariable<float> wheelSpin{this, 0.f};
  NetworkVariable<float> lean{this, 0.f};
  NetworkVariable<int32_t> throttle{this, 0};
  NetworkVariable<bool> braking{this, false};
  NetworkVariable<Vec3> suspension{this, Vec3{}};

  void changeAll(int tick) {
    const float t = static_cast<float>(tick);
    wheelSpin.setValue(t * 0.5f);
    lean.setValue(t * 0.01f);
    throttle.setValue(tick);
    braking.setValue(tick % 2 == 0);
    suspension.setValue({0, t * 0.001f, 0});
  }
};

constexpr float kTick = 1.f / 30;

struct Peer {
  std::unique_ptr<Game> game;
  NetworkManager* net = nullptr;

  explicit Peer(uint16_t port) {
    GameConfig config;
    config.logToFile = false;
    game = std::make_unique<Game>(config);
    net = &game->create("net").addComponent<NetworkManager>();
    UdpSettings settings;
    settings.port = port;
    net->setTransport(std::make_unique<UdpTransport>(settings));
    game->templates().add("bike", [](Game& g) -> GameObject& {
      GameObject& root = g.create("bike");
      root.addComponent<NetworkObject>();
      root.addComponent<NetworkTransform>();
      root.addComponent<Rider>();
      return root;
    });
    net->registerTemplate("bike");
  }
};

/// A host with `clients` welcomed clients and `objects` host-owned bikes spawned everywhere.
struct Session {
  Peer host;
  std::vector<std::unique_ptr<Peer>> clients;
  std::vector<Rider*> riders;

  Session(uint16_t port, int clientCount, int objects) : host(port) {
    host.net->startHost();
    for (int i = 0; i < clientCount; ++i) {
      clients.push_back(std::make_unique<Peer>(port));
      clients.back()->net->startClient();
    }
    for (int i = 0; i < objects; ++i) {
      GameObject& bike = host.net->instantiate("bike");
      bike.getComponent<NetworkObject>()->spawn();
      riders.push_back(bike.getComponent<Rider>());
    }
    auto everyoneHasEverything = [&] {
      for (auto& c : clients)
        if (c->net->spawnedObjects().size() != static_cast<size_t>(objects)) return false;
      return true;
    };
    for (int i = 0; i < 2000 && !everyoneHasEverything(); ++i) tick();
  }
  /// One network tick everywhere: the host's frame sends, the clients' frames receive.
  void tick() {
    host.game->frame(kTick);
    for (auto& c : clients) c->game->frame(kTick);
  }
  uint64_t hostBytesSent() const { return host.net->transport()->stats().bytesSent; }
  uint64_t clientMessages() const {
    uint64_t n = 0;
    for (auto& c : clients) n += c->net->stats().messagesReceived;
    return n;
  }
};

/// Bytes per second the host puts on the wire for each moving object with five
/// variables changing every tick, towards one client, at the default 30 Hz.
void WireBytesPerMovingObject(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  Session session(27601, 1, objects);
  int tick = 0;
  const uint64_t before = session.hostBytesSent();
  for (auto _ : state) {
    ++tick;
    for (Rider* r : session.riders) {
      r->changeAll(tick);
      r->transform().setPosition({0, 0, tick * 0.2f});
    }
    session.tick();
  }
  const double simulatedSeconds = tick * kTick;
  state.counters["bytes_per_s_per_object"] =
      static_cast<double>(session.hostBytesSent() - before) / simulatedSeconds / objects;
}
BENCHMARK(WireBytesPerMovingObject)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

/// Variable messages per second of real time that one host sends to eight
/// clients and they receive: `objects` objects each change one variable per tick.
void FanOutToEightClients(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  Session session(27602, 8, objects);
  int tick = 0;
  const uint64_t before = session.clientMessages();
  for (auto _ : state) {
    ++tick;
    for (Rider* r : session.riders) r->throttle.setValue(tick);
    session.tick();
  }
  // Each tick also carries one pose per object: those are messages too.
  state.SetItemsProcessed(static_cast<int64_t>(session.clientMessages() - before));
  state.counters["messages_per_tick"] =
      static_cast<double>(session.clientMessages() - before) / static_cast<double>(tick);
}
BENCHMARK(FanOutToEightClients)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rl
