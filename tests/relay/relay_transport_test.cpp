// The networking layer over the relay transport: a host and its clients, each a
// game of its own, reach each other only through a relay node on loopback.
#include <gtest/gtest.h>

#include "engine/net/relay_transport.h"
#include "tests/net/session_fixture.h"
#include "tests/relay/relay_fixture.h"

namespace rl::test {
namespace {

using relay::Role;

// Plays a networked session through a relay node on one thread, stepping the games by hand.
// RelayPeer bundles a game with its network manager and its relay transport. The fixture owns the
// relay and one allocation id, from which the tests make every endpoint, so host and clients meet
// in the same allocation. A peer must be listed in `peers` before anything is waited for, because
// runUntil steps just the games in that list between checks of its condition. Two tests leave the
// games out and drive bare transports instead.
struct RelayPeer {
  std::vector<std::string> events;  // the manager's stops and disconnects; outlives the game
  std::unique_ptr<Game> game;
  // Borrowed, like `transport` below: the component lives in the game and the transport is handed
  // to the manager, so neither pointer may be used once `game` is gone.
  NetworkManager* net = nullptr;
  RelayTransport* transport = nullptr;

  // The callbacks connected here capture `this`, so a peer must stay at the address it was built
  // at. Tests keep peers as locals or behind a unique_ptr and never move them.
  RelayPeer(const char* name, RelayEndpoint endpoint) {
    game = std::make_unique<Game>(GameConfig{.logToFile = false, .name = name});
    game->log().setCapture(true);
    game->log().setEcho(false);
    net = &game->create("MultiplayerObj").addComponent<NetworkManager>();
    RelayTransportSettings s;
    // Half a second to one second, well inside the five seconds runUntil waits, so a lost
    // connection can show up before a test gives up.
    s.enet.timeoutMinimumMs = 500;
    s.enet.timeoutMaximumMs = 1000;
    s.link.bindTimeoutSeconds = 1;
    auto t = std::make_unique<RelayTransport>(s);
    t->setRelayServerData(std::move(endpoint));
    // Taken before the move below, which leaves `t` empty.
    transport = t.get();
    net->setTransport(std::move(t));
    // Host and clients get the same templates, before any of them starts; the host later
    // instantiates "mover" by name.
    addTemplates(*game, *net);
    net->onClientStopped.connect([this](bool) { events.push_back("clientStopped"); });
    net->onClientDisconnected.connect([this](ClientId) { events.push_back("clientDisconnected"); });
  }
  // Null while this peer has no spawned object with that id, so a wait can use the result directly
  // as its condition.
  Probe* probe(uint32_t id) const {
    NetworkObject* o = net->spawnedObject(id);
    return o ? o->gameObject().getComponent<Probe>() : nullptr;
  }
};

class RelayTransportTest : public ::testing::Test {
 protected:
  // Lives in the fixture while the peers are locals of the test body, so the relay outlasts every
  // game that talks through it.
  RelayOnLoopback relay;
  RelayAllocationId allocation = relay::randomAllocationId();
  // Not owned. A game missing from this list never advances, and its side of the connection stands
  // still.
  std::vector<RelayPeer*> peers;

  // Each call moves game time by 1/60 s but real time by little more than the sleep, so game
  // clocks run well ahead of the real one. The sleep leaves the relay and the sockets a moment to
  // pass datagrams on.
  void frame() {
    for (RelayPeer* p : peers) p->game->frame(1.f / 60);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  /// Runs frames until `done` holds or five seconds of real time pass (the
  /// transports' timeouts run on the real clock).
  bool runUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < until) frame();
    // Asked once more so that a condition met by the very last frame still counts. `done`
    // therefore runs again after it has held and must give the same answer twice.
    return done();
  }
};

TEST_F(RelayTransportTest, AHostAndTwoClientsReplicateStateAndTransformsThroughTheRelay) {
  RelayPeer host("host", relay.endpoint(allocation, Role::Host, "ana"));
  RelayPeer bia("bia", relay.endpoint(allocation, Role::Client, "bia"));
  RelayPeer caio("caio", relay.endpoint(allocation, Role::Client, "caio"));
  peers = {&host, &bia, &caio};
  ASSERT_TRUE(host.net->startHost());
  ASSERT_TRUE(bia.net->startClient());
  ASSERT_TRUE(caio.net->startClient());
  ASSERT_TRUE(runUntil([&] { return bia.net->isConnectedClient() && caio.net->isConnectedClient(); }))
      << "clients never welcomed through the relay";

  GameObject& root = host.net->instantiate("mover", {1, 2, 3});
  NetworkObject& object = *root.getComponent<NetworkObject>();
  // Owned by the server, so the host's own Probe is the one that writes the values below.
  object.spawnWithOwnership(kServerClientId);
  const uint32_t id = object.networkObjectId();
  ASSERT_TRUE(runUntil([&] { return bia.probe(id) && caio.probe(id); }));

  Probe& owner = *host.probe(id);
  // The frames between writes give each value the chance to travel by itself. Without them several
  // writes could merge into one change, and the list of single steps expected below would not come
  // out.
  for (int32_t i = 1; i <= 5; ++i) {
    owner.count.setValue(i);
    frame();
    frame();
  }
  owner.name.setValue(FixedString32("Zé"));
  root.transform().setPosition({10, 0, -4});
  // The probe is used without a null check because the wait above already saw the object on this
  // client. The position is compared with a tolerance, not for equality.
  ASSERT_TRUE(runUntil([&] {
    Probe* b = bia.probe(id);
    return b->count.value() == 5 && b->name.value().str() == "Zé" &&
           distance(b->transform().position(), Vec3{10, 0, -4}) < 0.01f;
  }));
  // Each pair is the value before and after one change, starting from the initial 0.
  const std::vector<std::pair<int32_t, int32_t>> inOrder{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}};
  EXPECT_EQ(bia.probe(id)->countChanges, inOrder) << "reliable values arrive once each, in order";
  ASSERT_TRUE(runUntil([&] { return caio.probe(id)->count.value() == 5; }));

  const relay::RelayNodeStats s = relay.node.stats();
  EXPECT_GT(s.packetsRelayed, 20u);
  EXPECT_EQ(s.droppedTotal(), 0u) << "honest peers' datagrams are never dropped";
  EXPECT_GT(host.transport->stats().bytesSent, 0u);
}

TEST_F(RelayTransportTest, MoreClientsThanOneMachineMayHaveOnADirectHostAllGetIn) {
  // On a direct host at most eight peers may share an address; through the
  // relay every client comes from the host's own loopback shims.
  RelayPeer host("host", relay.endpoint(allocation, Role::Host, "ana", 12));
  peers = {&host};
  // Held by pointer so that a growing vector does not move the peers: `peers` and each peer's own
  // callbacks keep their addresses.
  std::vector<std::unique_ptr<RelayPeer>> clients;
  for (int i = 0; i < 10; ++i) {
    const std::string name = "rider" + std::to_string(i);
    clients.push_back(std::make_unique<RelayPeer>(name.c_str(), relay.endpoint(allocation, Role::Client, name, 12)));
    peers.push_back(clients.back().get());
  }
  ASSERT_TRUE(host.net->startHost());
  for (auto& c : clients) ASSERT_TRUE(c->net->startClient());
  // The failure message takes one off the count because the host is among its own connected
  // clients.
  EXPECT_TRUE(runUntil([&] {
    return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->net->isConnectedClient(); });
  })) << host.net->connectedClients().size() - 1 << " of 10 welcomed";
}

TEST_F(RelayTransportTest, AClientWhoseBindTheRelayRefusesStopsWithoutConnecting) {
  RelayPeer host("host", relay.endpoint(allocation, Role::Host, "ana"));
  RelayPeer late("late", relay.endpoint(allocation, Role::Client, "late", 4, -5));  // an expired token
  peers = {&host, &late};
  ASSERT_TRUE(host.net->startHost());
  // Starting succeeds even with the expired token; the refusal shows only later, while frames run.
  ASSERT_TRUE(late.net->startClient());
  ASSERT_TRUE(runUntil([&] { return !late.net->isRunning(); }));
  EXPECT_EQ(late.events.back(), "clientStopped");
  EXPECT_GE(relay.drops(relay::Drop::ExpiredToken), 1u);
}

TEST_F(RelayTransportTest, RefusesEndpointDataOfAnotherConnectionTypeOrRole) {
  RelayEndpoint clientData = relay.endpoint(allocation, Role::Client, "bia");
  RelayTransport asHost;
  asHost.setRelayServerData(clientData);
  EXPECT_FALSE(asHost.listen()) << "a client's endpoint data cannot host";

  // The role is right for connect() here, so the connection type is the one thing left to refuse.
  RelayEndpoint plain = clientData;
  plain.connectionType = "udp";
  RelayTransport unsealed;
  unsealed.setRelayServerData(plain);
  EXPECT_FALSE(unsealed.connect()) << "only sealed datagrams";

  RelayTransport none;
  EXPECT_FALSE(none.connect()) << "no endpoint data";
}

TEST_F(RelayTransportTest, AClientHearsThatTheHostLeft) {
  RelayPeer host("host", relay.endpoint(allocation, Role::Host, "ana"));
  RelayPeer bia("bia", relay.endpoint(allocation, Role::Client, "bia"));
  peers = {&host, &bia};
  ASSERT_TRUE(host.net->startHost());
  ASSERT_TRUE(bia.net->startClient());
  ASSERT_TRUE(runUntil([&] { return bia.net->isConnectedClient(); }));
  host.net->shutdown();
  ASSERT_TRUE(runUntil([&] { return !bia.net->isRunning(); }));
  // The order matters: the disconnect is reported before the stop, and each exactly once.
  EXPECT_EQ(bia.events, (std::vector<std::string>{"clientDisconnected", "clientStopped"}));
  EXPECT_TRUE(waitFor([&] { return !relay.node.isLive(allocation); })) << "the host's leave ended the allocation";
}

// A late joiner's welcome carries every object of the session at once, well
// over one datagram: ENet fragments it, and every fragment must fit the relay.
TEST_F(RelayTransportTest, AReliablePacketLargerThanOneDatagramArrivesWhole) {
  RelayTransportSettings s;
  RelayTransport host(s), client(s);
  host.setRelayServerData(relay.endpoint(allocation, Role::Host, "ana"));
  client.setRelayServerData(relay.endpoint(allocation, Role::Client, "bia"));
  ASSERT_TRUE(host.listen());
  ASSERT_TRUE(client.connect());
  // Empty until the host sees the client connect; there is no connection to send to before that.
  std::optional<ConnectionId> toClient;
  bool clientConnected = false;
  std::vector<uint8_t> received;
  // Does for two bare transports what a game frame does for a peer: drains the events of both
  // sides, then flushes what they have queued.
  auto pump = [&] {
    TransportEvent e;
    while (host.poll(e))
      if (e.kind == TransportEvent::Kind::Connected) toClient = e.connection;
    while (client.poll(e)) {
      if (e.kind == TransportEvent::Kind::Connected) clientConnected = true;
      // Assigned, not appended, so fragments surfacing as separate events would overwrite each
      // other and fail the final comparison.
      if (e.kind == TransportEvent::Kind::Data) received.assign(e.payload.begin(), e.payload.end());
    }
    host.flush();
    client.flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  // `peers` is empty in this test, so runUntil's frames only sleep. The condition itself has to
  // pump the transports.
  ASSERT_TRUE(runUntil([&] { pump(); return toClient && clientConnected; }));
  // Twice the 1500 bytes an Ethernet frame carries, so it cannot travel in one piece.
  std::vector<uint8_t> big(3000);
  // Cut to a byte, the pattern climbs by 7 and wraps: byte 36 is 252 and byte 37 is 3. Lost or
  // swapped pieces would then show up in the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  host.send(*toClient, Delivery::Reliable, big);
  host.flush();
  EXPECT_TRUE(runUntil([&] { pump(); return !received.empty(); })) << "the fragments never came together";
  EXPECT_EQ(received, big);
}

}  // namespace
}  // namespace rl::test
