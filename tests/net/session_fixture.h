#pragma once
// A session of several games in one process, over the in-memory hub or over
// real UDP on loopback, with a networked test template on every peer.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game.h"
#include "engine/net/fixed_string.h"
#include "engine/net/in_memory_transport.h"
#include "engine/net/message.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "engine/net/network_transform.h"
#include "engine/net/udp_transport.h"
#include "tests/net/free_port.h"

namespace rl::test {

/// Every replicated value type, a server call, and a record of what arrived.
class Probe : public NetworkBehaviour {
 public:
  struct Call {
    ClientId sender;
    uint64_t playerId;
    int32_t a, b;
    int32_t countSeen;  // the server's value of `count` when the call ran
    bool operator==(const Call&) const = default;
  };

  NetworkVariable<bool> flag{this, false};
  NetworkVariable<int32_t> count{this, 0};
  NetworkVariable<float> lean{this, 0.f};
  NetworkVariable<Vec3> offset{this, Vec3{}};
  NetworkVariable<Color> paint{this, Color::white()};
  NetworkVariable<FixedString32> name{this, FixedString32("rider")};
  NetworkVariable<FixedString512> chat{this, FixedString512()};
  ServerRpc<uint64_t, int32_t, int32_t> spawnPlayer{this, [this](RpcContext ctx, uint64_t id, int32_t a, int32_t b) {
    calls.push_back({ctx.senderClientId, id, a, b, count.value()});
  }};

  std::vector<std::pair<int32_t, int32_t>> countChanges;
  std::vector<std::string> changes;  // "variable:old->new" for every variable
  std::vector<Call> calls;
  int spawns = 0, despawns = 0;

  Probe() {
    count.onValueChanged.connect([this](int32_t o, int32_t n) { countChanges.emplace_back(o, n); });
    auto record = [this](std::string what) { changes.push_back(std::move(what)); };
    flag.onValueChanged.connect([=](bool o, bool n) { record("flag:" + std::to_string(o) + "->" + std::to_string(n)); });
    count.onValueChanged.connect([=](int32_t o, int32_t n) { record("count:" + std::to_string(o) + "->" + std::to_string(n)); });
    lean.onValueChanged.connect([=](float o, float n) { record("lean:" + std::to_string(o) + "->" + std::to_string(n)); });
    offset.onValueChanged.connect([=](Vec3, Vec3 n) { record("offset:" + std::to_string(n.x)); });
    paint.onValueChanged.connect([=](Color, Color n) { record("paint:" + std::to_string(n.r)); });
    name.onValueChanged.connect([=](const FixedString32& o, const FixedString32& n) { record("name:" + o.str() + "->" + n.str()); });
    chat.onValueChanged.connect([=](const FixedString512&, const FixedString512& n) { record("chat:" + n.str()); });
  }
  void onNetworkSpawn() override { ++spawns; }
  void onNetworkDespawn() override { ++despawns; }
};

/// A second networked behaviour, on a child object: behaviour index 1.
class Part : public NetworkBehaviour {
 public:
  NetworkVariable<int32_t> active{this, 0};
};

enum class Medium { InMemory, Udp };

inline std::string mediumName(const testing::TestParamInfo<Medium>& info) {
  return info.param == Medium::InMemory ? "InMemory" : "Udp";
}

struct Peer {
  std::vector<std::string> events;  // the manager's notifications in order; outlives the game
  std::unique_ptr<Game> game;
  NetworkManager* net = nullptr;

  /// The Probe of this peer's copy of a spawned object, or nullptr.
  Probe* probe(uint32_t objectId) const {
    NetworkObject* o = net->spawnedObject(objectId);
    return o ? o->gameObject().getComponent<Probe>() : nullptr;
  }
  Part* part(uint32_t objectId) const {
    NetworkObject* o = net->spawnedObject(objectId);
    return o ? o->gameObject().getComponentInChildren<Part>() : nullptr;
  }
  std::vector<std::string> errors() const { return game->log().capturedErrors(); }
  /// Builds and spawns a template on this (server) peer; returns the object id.
  uint32_t spawn(std::string_view templateId, ClientId owner, Vec3 at = {}) {
    GameObject& root = net->instantiate(templateId, at);
    NetworkObject& object = *root.getComponent<NetworkObject>();
    object.spawnWithOwnership(owner);
    return object.networkObjectId();
  }
};

/// Registers the test templates with a game and its manager.
inline void addTemplates(Game& game, NetworkManager& net) {
  game.templates().add("probe", [](Game& g) -> GameObject& {
    GameObject& root = g.create("probe");
    root.addComponent<NetworkObject>();
    root.addComponent<Probe>();
    g.create("part", &root.transform()).addComponent<Part>();
    return root;
  });
  game.templates().add("mover", [](Game& g) -> GameObject& {
    GameObject& root = g.create("mover");
    root.addComponent<NetworkObject>();
    root.addComponent<NetworkTransform>();
    root.addComponent<Probe>();
    return root;
  });
  net.registerTemplate("probe");
  net.registerTemplate("mover");
}

/// A hand-driven transport that speaks the wire format directly: the peer that
/// sends what an honest manager never would.
struct RawPeer {
  explicit RawPeer(std::unique_ptr<Transport> t) : transport(std::move(t)) {}

  std::unique_ptr<Transport> transport;
  ConnectionId connection = 0;
  bool connected = false, disconnected = false;
  std::vector<std::vector<uint8_t>> received;

  void pump() {
    TransportEvent e;
    while (transport->poll(e)) {
      if (e.kind == TransportEvent::Kind::Connected) connected = true, connection = e.connection;
      if (e.kind == TransportEvent::Kind::Disconnected) disconnected = true;
      if (e.kind == TransportEvent::Kind::Data) received.emplace_back(e.payload.begin(), e.payload.end());
    }
    transport->flush();
  }
  void send(const std::vector<uint8_t>& packet, Delivery d = Delivery::Reliable) {
    transport->send(connection, d, packet);
    transport->flush();
  }
  /// The connected client's first packet (number 1): its welcome as client 5
  /// at 30 Hz and the spawn of one `templateId` as object 1.
  void welcomeWithSpawn(const std::string& templateId) {
    std::vector<uint8_t> packet;
    writeSequence(packet, {1, 0});
    writeWelcome(packet, {wire::kProtocolVersion, 5, 30});
    SpawnMessage spawn;
    spawn.objectId = 1;
    spawn.templateId = templateId;
    writeSpawn(packet, spawn);
    send(packet);
  }
};

class Session {
 public:
  static constexpr float kFrame = 1.f / 60;

  explicit Session(Medium medium) : medium_(medium), port_(medium == Medium::Udp ? freeUdpPort() : 0) {}
  uint16_t port() const { return port_; }

  std::unique_ptr<Transport> transport() {
    if (medium_ == Medium::InMemory) return std::make_unique<InMemoryTransport>(hub, "host:" + std::to_string(port_));
    UdpSettings s = udp;
    s.port = port_;
    return std::make_unique<UdpTransport>(s);
  }

  /// A new game with a manager, its transport and the test templates; not started.
  Peer& add(std::string name) {
    auto peer = std::make_unique<Peer>();
    GameConfig config;
    config.name = name;
    config.logToFile = false;
    peer->game = std::make_unique<Game>(config);
    peer->game->log().setCapture(true);
    peer->game->log().setEcho(false);
    GameObject& object = peer->game->create("MultiplayerObj");
    peer->net = &object.addComponent<NetworkManager>();
    peer->net->setTransport(transport());
    if (tickRate > 0) peer->net->config.tickRate = tickRate;
    addTemplates(*peer->game, *peer->net);
    record(*peer);
    peers_.push_back(std::move(peer));
    return *peers_.back();
  }

  Peer& host() {
    Peer& p = add("host");
    EXPECT_TRUE(p.net->startHost());
    return p;
  }
  /// A client that has been welcomed by the host.
  Peer& client(std::string name) {
    Peer& p = add(std::move(name));
    EXPECT_TRUE(p.net->startClient());
    EXPECT_TRUE(runUntil([&] { return p.net->isConnectedClient(); })) << "client never welcomed";
    return p;
  }

  /// One frame on every peer, in the order they were added.
  void frame() {
    for (auto& p : peers_) p->game->frame(kFrame);
    hub.advance(kFrame);
    if (medium_ == Medium::Udp) std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  bool runUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  /// Enough frames for anything sent to arrive everywhere and be answered.
  void settle(int frames = 12) {
    for (int i = 0; i < frames; ++i) frame();
  }

  /// A raw client connected to the session's server.
  RawPeer rawClient() {
    RawPeer raw{transport()};
    raw.transport->connect();
    EXPECT_TRUE(runUntil([&] {
      raw.pump();
      return raw.connected;
    }));
    return raw;
  }
  /// A raw server listening where the session's clients connect.
  RawPeer rawServer() {
    RawPeer raw{transport()};
    EXPECT_TRUE(raw.transport->listen());
    return raw;
  }

  InMemoryHub hub;
  /// Network ticks per second of the peers added from here on; 0 keeps the manager's default.
  int tickRate = 0;
  /// Settings of the UDP transports made from here on (the port is the session's).
  UdpSettings udp = [] {
    UdpSettings s;
    s.timeoutMinimumMs = 500;
    s.timeoutMaximumMs = 1000;
    return s;
  }();

 private:
  static void record(Peer& p) {
    NetworkManager& n = *p.net;
    auto& e = p.events;
    n.onServerStarted.connect([&e] { e.push_back("serverStarted"); });
    n.onServerStopped.connect([&e](bool host) { e.push_back("serverStopped:" + std::to_string(host)); });
    n.onClientStarted.connect([&e] { e.push_back("clientStarted"); });
    n.onClientStopped.connect([&e](bool host) { e.push_back("clientStopped:" + std::to_string(host)); });
    n.onClientConnected.connect([&e](ClientId id) { e.push_back("clientConnected:" + std::to_string(id)); });
    n.onClientDisconnected.connect([&e](ClientId id) { e.push_back("clientDisconnected:" + std::to_string(id)); });
  }

  Medium medium_;
  uint16_t port_;
  std::vector<std::unique_ptr<Peer>> peers_;
};

/// Each session over UDP takes a free port, so tests run side by side and
/// beside any other program.
class SessionTest : public testing::TestWithParam<Medium> {
 protected:
  Session session() { return Session(GetParam()); }
};

}  // namespace rl::test
