// Starting and stopping sessions: which notifications fire on which peer, in
// which order, and what becomes of the networked objects.
#include <gtest/gtest.h>

#include "tests/net/session_fixture.h"

namespace rl::test {
namespace {

using Events = std::vector<std::string>;

// Takes managers through starting, joining, leaving and stopping, and compares the notifications
// each peer recorded as strings. The fixture connects its recorders in add(), before a manager
// starts, so the start notifications are caught too. A test interested in a later stretch notes
// the size of the record first and compares the tail. The host is client 0 and joining clients get
// 1, 2 and so on, which is why literal ids appear in the expected strings.
class Sessions : public SessionTest {};

TEST_P(Sessions, StartingRaisesTheStartNotificationsInOrder) {
  Session s = session();
  Peer& host = s.host();
  EXPECT_EQ(host.events, (Events{"serverStarted", "clientStarted", "clientConnected:0"}));
  EXPECT_TRUE(host.net->isHost() && host.net->isServer() && host.net->isClient());
  EXPECT_EQ(host.net->localClientId(), kServerClientId);

  // Uses add and startClient instead of client(), which would not return before the welcome and so
  // would hide the state in between.
  Peer& a = s.add("a");
  ASSERT_TRUE(a.net->startClient());
  EXPECT_EQ(a.events, (Events{"clientStarted"}));
  EXPECT_FALSE(a.net->isConnectedClient());
  ASSERT_TRUE(s.runUntil([&] { return a.net->isConnectedClient(); }));
  EXPECT_EQ(a.events, (Events{"clientStarted", "clientConnected:1"}));
  EXPECT_TRUE(a.net->isClient() && !a.net->isServer() && !a.net->isHost());
  EXPECT_EQ(host.events.back(), "clientConnected:1");
  EXPECT_EQ(host.net->connectedClients(), (std::vector<ClientId>{0, 1}));

  EXPECT_FALSE(a.net->startHost()) << "one session at a time";
  EXPECT_EQ(a.errors().size(), 1u);
}

TEST_P(Sessions, WhenTheHostStopsEveryClientHearsDisconnectThenStop) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  Peer& b = s.client("b");
  host.spawn("probe", a.net->localClientId());
  host.spawn("probe", kServerClientId);
  ASSERT_TRUE(s.runUntil([&] { return b.net->spawnedObjects().size() == 2; }));
  struct Before {
    Peer* peer;
    size_t events;
    ClientId id;
  };
  // Marks where each record stands, so the comparisons below cover just what the shutdown causes.
  // The ids are read while the clients are still connected.
  const size_t hostBefore = host.events.size();
  const Before clients[] = {{&a, a.events.size(), a.net->localClientId()}, {&b, b.events.size(), b.net->localClientId()}};

  host.net->shutdown();
  // Checked before another frame runs, so shutdown must raise both itself. The 1 is the flag for a
  // host. No clientDisconnected is expected for the clients it drops.
  EXPECT_EQ(Events(host.events.begin() + hostBefore, host.events.end()), (Events{"clientStopped:1", "serverStopped:1"}));
  ASSERT_TRUE(s.runUntil([&] { return !a.net->isRunning() && !b.net->isRunning(); }));
  for (const Before& c : clients) {
    EXPECT_EQ(Events(c.peer->events.begin() + c.events, c.peer->events.end()),
              (Events{"clientDisconnected:" + std::to_string(c.id), "clientStopped:0"}));
    EXPECT_TRUE(c.peer->net->spawnedObjects().empty());
  }
  // find searches the game rather than the manager's list, so this also catches a copy that is no
  // longer listed but still alive.
  s.settle(2);
  for (Peer* p : {&host, &a, &b}) EXPECT_EQ(p->game->find("probe"), nullptr) << "every copy is destroyed";
}

TEST_P(Sessions, AClientThatLeavesIsReportedOnlyToTheServer) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  Peer& b = s.client("b");
  const uint32_t ofA = host.spawn("probe", a.net->localClientId());
  const uint32_t ofHost = host.spawn("probe", kServerClientId);
  ASSERT_TRUE(s.runUntil([&] { return b.net->spawnedObjects().size() == 2; }));
  const size_t aBefore = a.events.size(), hostBefore = host.events.size();
  const Events bBefore = b.events;

  a.net->shutdown();
  EXPECT_EQ(Events(a.events.begin() + aBefore, a.events.end()), (Events{"clientStopped:0"}))
      << "leaving is not losing the server";
  ASSERT_TRUE(s.runUntil([&] { return host.events.size() > hostBefore; }));
  EXPECT_EQ(Events(host.events.begin() + hostBefore, host.events.end()), (Events{"clientDisconnected:1"}));
  ASSERT_TRUE(s.runUntil([&] { return b.probe(ofA) == nullptr; })) << "what the client owned leaves with it";
  EXPECT_NE(b.probe(ofHost), nullptr);
  EXPECT_EQ(host.probe(ofA), nullptr);
  // Compared after b has lost the object of a, so b has already handled the departure and still
  // recorded nothing.
  EXPECT_EQ(b.events, bBefore);
  // Client 2 keeps its number when client 1 leaves; ids are not closed up.
  EXPECT_EQ(host.net->connectedClients(), (std::vector<ClientId>{0, 2}));
}

TEST_P(Sessions, DestroyingTheManagersObjectEndsTheSession) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  // Takes the manager down with its object, without a call to shutdown. From here on the test
  // reads host.events, which belongs to the Peer, and leaves host.net alone.
  host.game->destroy(*host.game->find("MultiplayerObj"));
  ASSERT_TRUE(s.runUntil([&] { return !a.net->isRunning(); }));
  EXPECT_EQ(host.events.back(), "serverStopped:1");
  EXPECT_EQ(a.events.back(), "clientStopped:0");
}

TEST_P(Sessions, AClientWithNobodyToJoinStopsAgain) {
  Session s = session();
  Peer& a = s.add("a");
  ASSERT_TRUE(a.net->startClient());
  // Far more frames than the default 600, because over UDP the attempt ends by a timeout in real
  // time. A frame there sleeps at least 300 microseconds, so 600 frames may take only 0.18 s, less
  // than the 500 ms minimum timeout, while 20000 take at least 6 s.
  ASSERT_TRUE(s.runUntil([&] { return !a.net->isRunning(); }, 20000));
  // The client was never welcomed, so it has no id of its own to report and kNoClientId stands in
  // its place.
  EXPECT_EQ(a.events, (Events{"clientStarted", "clientDisconnected:" + std::to_string(kNoClientId), "clientStopped:0"}));
}

TEST_P(Sessions, ThePlayerTemplateGivesEveryClientOneOwnedObject) {
  Session s = session();
  Peer& host = s.add("host");
  // Set before startHost, so that the host gets a player object as well: three objects for clients
  // 0, 1 and 2.
  host.net->setPlayerTemplate("probe");
  ASSERT_TRUE(host.net->startHost());
  Peer& a = s.client("a");
  Peer& b = s.client("b");
  ASSERT_TRUE(s.runUntil([&] { return b.net->spawnedObjects().size() == 3; }));
  for (Peer* p : {&host, &a, &b}) {
    for (ClientId c : {0, 1, 2}) {
      NetworkObject* player = p->net->playerObject(c);
      ASSERT_NE(player, nullptr);
      EXPECT_EQ(player->ownerClientId(), c);
      EXPECT_EQ(player->isOwner(), c == p->net->localClientId());
      EXPECT_TRUE(player->gameObject().dontDestroyOnLoad) << "player objects outlive scene loads";
    }
  }
}

TEST_P(Sessions, AnObjectTheServerDestroysIsDespawnedEverywhere) {
  Session s = session();
  Peer& host = s.host();
  Peer& a = s.client("a");
  const uint32_t id = host.spawn("probe", kServerClientId);
  ASSERT_TRUE(s.runUntil([&] { return a.probe(id) != nullptr; }));
  EXPECT_EQ(a.probe(id)->spawns, 1);
  host.game->destroy(host.net->spawnedObject(id)->gameObject());
  ASSERT_TRUE(s.runUntil([&] { return a.probe(id) == nullptr; }));
  EXPECT_EQ(a.game->find("probe"), nullptr);

  // Built from the template but never spawned. It must stay unspawned while another object of the
  // same template is spawned and despawned.
  NetworkObject* unspawned = host.net->instantiate("probe").getComponent<NetworkObject>();
  const uint32_t again = host.spawn("probe", a.net->localClientId());
  ASSERT_TRUE(s.runUntil([&] { return a.probe(again) != nullptr; }));
  a.net->spawnedObject(again)->despawn();
  EXPECT_EQ(a.errors().size(), 1u) << "only the server despawns";
  host.net->spawnedObject(again)->despawn();
  ASSERT_TRUE(s.runUntil([&] { return a.probe(again) == nullptr; }));
  EXPECT_FALSE(unspawned->isSpawned());
}

TEST_P(Sessions, TicksComeAtTheServersRate) {
  Session s = session();
  Peer& host = s.add("host");
  host.net->config.tickRate = 20;
  ASSERT_TRUE(host.net->startHost());
  Peer& a = s.client("a");
  int hostTicks = 0, clientTicks = 0;
  // Connected once the client has joined, so ticks during the join are not counted on either side.
  host.net->onNetworkTick.connect([&] { ++hostTicks; });
  a.net->onNetworkTick.connect([&] { ++clientTicks; });
  // 120 frames of 1/60 s at 20 ticks per second make 40 ticks. The client may be one off.
  s.settle(120);  // two seconds
  // The rate was set on the host's manager alone, so the client must have learned it from the
  // server.
  EXPECT_EQ(a.net->tickRate(), 20);
  EXPECT_EQ(hostTicks, 40);
  EXPECT_NEAR(clientTicks, 40, 1);
}

INSTANTIATE_TEST_SUITE_P(Net, Sessions, testing::Values(Medium::InMemory, Medium::Udp), mediumName);

}  // namespace
}  // namespace rl::test
