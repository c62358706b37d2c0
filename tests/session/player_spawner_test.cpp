// Player spawning: each player's own spawner asks the server for the bike
// chosen in its menu; the server builds exactly what it is asked for, and only
// for the player who asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/session/session_peer.h"

namespace rl::test {
namespace {

// Drives whole games frame by frame and compares which bikes the host and the client each see
// after a spawn request. Most tests build a HostAndClient, whose constructor waits until both
// peers show two bikes, one per player; then they call the client's own spawner directly and run
// frames so the call and its result can travel. A refused call therefore shows up as a count still
// at two, or as a line in the host's captured errors. The hub is declared before the peers in each
// test because their transports are built on a reference to it.
const std::vector<SpawnPointAt> kThreePoints{{{-50, 0.5f, 0}, 0}, {{0, 0.5f, 0}, 90}, {{50, 0.5f, 0}, 180}};

/// A host and a client that joins it, each with its own bike choice. Both
/// start their managers themselves (the scene's mode starts nothing), so the
/// host can listen on a port of the test's own.
struct HostAndClient {
  // Has to stay a mode that NexoRelay does not start, or the explicit startHost and startClient
  // calls would meet a session already running.
  static constexpr int kNoSessionMode = 9;

  // Both peers copy one Medium, whose UDP port was picked when it was created, so the client dials
  // the port the host listens on. The checks are EXPECT because ASSERT macros cannot be used in a
  // constructor; a failed setup is reported but the test body still runs.
  HostAndClient(Medium medium, int hostBike, int clientBike)
      : medium_(medium), host("host", medium, kThreePoints, 1), client("client", medium, kThreePoints, 2) {
    // The scenes come first: net() throws until the play scene has created its NetworkManager.
    host.enterPlayScene(kNoSessionMode, hostBike);
    client.enterPlayScene(kNoSessionMode, clientBike);
    EXPECT_TRUE(host.net().startHost());
    EXPECT_TRUE(client.net().startClient());
    EXPECT_TRUE(settleUntil([&] { return host.bikes().size() == 2 && client.bikes().size() == 2; }))
        << "both bikes exist on both peers";
  }
  // The condition is tested before the first frame, so one that already holds runs no frames;
  // after 600 frames without success the result is false.
  bool settleUntil(const std::function<bool()>& done) { return runUntil({&host, &client}, hub(), done); }
  /// Frames enough for a call to reach the server and its answer to come back.
  void settle(int frames = 30) {
    // The condition never holds, so exactly `frames` frames run. Tests that expect nothing to
    // happen need this, as there is no event to wait for; 30 frames are half a second of game
    // time.
    runUntil({&host, &client}, hub(), [] { return false; }, frames);
  }
  InMemoryHub* hub() { return medium_.hub; }

  // Ids are those of the session, where the host is 0. Returns null when that player has no bike,
  // so callers that dereference the result rely on the bike being there.
  static NetworkObject* ownedBy(const SessionPeer& peer, ClientId owner) {
    // bikes() leaves out the spawners, which are owned network objects too and could otherwise be
    // returned in place of the bike.
    for (NetworkObject* b : peer.bikes())
      if (b->ownerClientId() == owner) return b;
    return nullptr;
  }

  Medium medium_;
  SessionPeer host, client;
};

TEST(PlayerSpawner, AClientOverUdpLoopbackGetsItsOwnChosenBike) {
  HostAndClient s(Medium{.hub = nullptr}, /*hostBike=*/0, /*clientBike=*/2);
  const ClientId clientId = s.client.net().localClientId();
  // Id 0 is the host's, so with it the lookups below would find the host's bike instead.
  ASSERT_NE(clientId, 0u);

  // Each peer holds its own object for the same bike, so ownership is checked on both copies: it
  // is relative to the peer that looks.
  NetworkObject* onHost = HostAndClient::ownedBy(s.host, clientId);
  NetworkObject* onClient = HostAndClient::ownedBy(s.client, clientId);
  ASSERT_NE(onHost, nullptr);
  ASSERT_NE(onClient, nullptr);
  EXPECT_EQ(onHost->templateId(), "bikeC") << "template 2 of the server's list, whatever the host rides";
  EXPECT_TRUE(onClient->isOwner());
  EXPECT_FALSE(onHost->isOwner());
  EXPECT_EQ(HostAndClient::ownedBy(s.host, 0)->templateId(), "bikeA");
  EXPECT_FALSE(HostAndClient::ownedBy(s.client, 0)->isOwner());

  // The bike stands on one of the spawn points.
  const Vec3 p = onHost->transform().position();
  // The seed decides which point is used, so any of the three is accepted.
  EXPECT_TRUE(std::any_of(kThreePoints.begin(), kThreePoints.end(),
                          [&](const SpawnPointAt& at) { return distance(at.position, p) < 1e-3f; }));
}

TEST(PlayerSpawner, ARiderlessHostGetsNoBikeWhileItsClientsGetTheirs) {
  InMemoryHub hub;
  // HostAndClient does not fit here: it waits for two bikes, and this session must end up with
  // one.
  SessionPeer host("host", Medium{.hub = &hub}, kThreePoints, 1), client("client", Medium{.hub = &hub}, kThreePoints, 2);
  // Set before the scene loads, so it is in place before the host could ask for a bike.
  host.game->context().get<RiderlessHost>().riderless = true;
  host.enterPlayScene(HostAndClient::kNoSessionMode);
  client.enterPlayScene(HostAndClient::kNoSessionMode);
  ASSERT_TRUE(host.net().startHost());
  ASSERT_TRUE(client.net().startClient());
  ASSERT_TRUE(runUntil({&host, &client}, &hub, [&] { return client.bikes().size() == 1 && host.bikes().size() == 1; }));
  // The wait above ends at the first moment with one bike; these extra frames give an unwanted
  // host bike time to appear.
  runUntil({&host, &client}, &hub, [] { return false; }, 30);
  ASSERT_EQ(host.bikes().size(), 1u);
  EXPECT_EQ(host.bikes().front()->ownerClientId(), client.net().localClientId());
  EXPECT_EQ(client.bikes().size(), 1u);
}

// Calls that must spawn nothing, made from the client's own spawner.
struct RefusedCall {
  // Also the printed parameter and the test name's suffix, so it must be unique and made of
  // letters and digits.
  const char* why;
  bool otherPlayer;  // playerId names the host instead of the caller
  // Index into the template list; 0 to 2 are valid, so the cases use -1 and 3, just outside each
  // end.
  int32_t motoID;
  int32_t spawner;
};

void PrintTo(const RefusedCall& call, std::ostream* os) { *os << call.why; }

class RefusedSpawns : public testing::TestWithParam<RefusedCall> {};

TEST_P(RefusedSpawns, SpawnNothing) {
  InMemoryHub hub;
  HostAndClient s(Medium{&hub}, 0, 1);
  const RefusedCall call = GetParam();
  const ClientId self = s.client.net().localClientId();

  s.client.ownSpawner()->SpawnPlayerServerRpc(call.otherPlayer ? 0 : self, call.motoID, call.spawner);
  s.settle();
  EXPECT_EQ(s.host.bikes().size(), 2u) << call.why;
  EXPECT_EQ(s.client.bikes().size(), 2u) << call.why;
}

INSTANTIATE_TEST_SUITE_P(PlayerSpawner, RefusedSpawns,
                         testing::Values(RefusedCall{"AnotherClientsPlayerId", true, 0, 0},
                                         RefusedCall{"NegativeBikeId", false, -1, 0},
                                         RefusedCall{"BikeIdPastTheTemplates", false, 3, 0},
                                         RefusedCall{"NegativeSpawnPoint", false, 0, -1},
                                         RefusedCall{"SpawnPointPastTheList", false, 0, 3}),
                         [](const auto& info) { return std::string(info.param.why); });

TEST(PlayerSpawner, AnotherPlayersIdIsRefusedWithALogLine) {
  InMemoryHub hub;
  HostAndClient s(Medium{&hub}, 0, 1);
  // Bike 1 and spawn point 1 both exist, so neither index is a reason to refuse.
  s.client.ownSpawner()->SpawnPlayerServerRpc(0, 1, 1);
  s.settleUntil([&] { return !s.host.errors().empty(); });
  ASSERT_EQ(s.host.errors().size(), 1u);
  EXPECT_NE(s.host.errors()[0].find("refused"), std::string::npos) << s.host.errors()[0];
}

TEST(PlayerSpawner, ASecondCallWhileThePlayersBikeExistsIsRefused) {
  InMemoryHub hub;
  HostAndClient s(Medium{&hub}, 0, 1);
  const ClientId self = s.client.net().localClientId();
  s.client.ownSpawner()->SpawnPlayerServerRpc(self, 2, 0);
  s.settle();
  EXPECT_EQ(s.host.bikes().size(), 2u) << "one bike per player";
  ASSERT_EQ(s.host.errors().size(), 1u);
  EXPECT_NE(s.host.errors()[0].find("SpawnPlayerServerRpc from client " + std::to_string(self) +
                                    " refused: its bike is still in the city"),
            std::string::npos)
      << s.host.errors()[0];

  // Once that bike is gone the player may have another.
  s.host.game->destroy(HostAndClient::ownedBy(s.host, self)->gameObject());
  ASSERT_TRUE(s.settleUntil([&] { return s.client.bikes().size() == 1; }));
  // The same arguments as the refused call. The first bike was a bikeB, so finding bikeC below
  // shows that this is the new one.
  s.client.ownSpawner()->SpawnPlayerServerRpc(self, 2, 0);
  ASSERT_TRUE(s.settleUntil([&] { return s.client.bikes().size() == 2; }));
  EXPECT_EQ(HostAndClient::ownedBy(s.host, self)->templateId(), "bikeC");
}

// Over the in-memory hub and over real UDP on loopback.
class SpawnFloods : public testing::TestWithParam<bool> {};

TEST_P(SpawnFloods, AClientThatKeepsAskingForBikesIsDisconnectedWithABoundedLog) {
  InMemoryHub hub;
  HostAndClient s(Medium{.hub = GetParam() ? nullptr : &hub}, 0, 1);
  const ClientId self = s.client.net().localClientId();
  // No frame runs inside the loop, so the client makes all 200 calls before it can learn of any
  // refusal. Bike ids cycle through 0, 1, 2 and are all in range.
  for (int i = 0; i < 200; ++i) s.client.ownSpawner()->SpawnPlayerServerRpc(self, i % 3, 0);
  // The host counts as a connected client with id 0, so one entry left means the other player is
  // gone.
  ASSERT_TRUE(s.settleUntil([&] { return s.host.net().connectedClients().size() == 1; }));
  EXPECT_EQ(s.host.net().connectedClients(), std::vector<ClientId>{0});
  EXPECT_EQ(s.host.bikes().size(), 1u) << "the client's bike left with it";
  EXPECT_LE(s.host.errors().size(), 4u) << "refusals are logged at a bounded rate";
  const std::vector<std::string> lines = s.host.game->log().captured();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("disconnected: 8 refused spawn calls") != l.npos; }),
            1);
}

INSTANTIATE_TEST_SUITE_P(PlayerSpawner, SpawnFloods, testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Udp" : "InMemory"); });

TEST(PlayerSpawner, AStoredBikeIdThatNamesNoBikeRidesBikeZero) {
  // Far past the list, below it, and just past its end. A stored choice like these falls back to
  // bike 0, while the same kind of id in a direct call is refused.
  for (int stale : {99, -1, 3}) {
    InMemoryHub hub;
    HostAndClient s(Medium{&hub}, stale, 1);
    EXPECT_EQ(HostAndClient::ownedBy(s.host, 0)->templateId(), "bikeA") << stale;
  }
}

TEST(PlayerSpawner, TheServerLogsWhatItRefuses) {
  InMemoryHub hub;
  HostAndClient s(Medium{&hub}, 0, 1);
  const ClientId self = s.client.net().localClientId();
  // With its bike gone, the client is no longer refused for still having one, so the range checks
  // are what answer the two calls.
  s.host.game->destroy(HostAndClient::ownedBy(s.host, self)->gameObject());
  s.settle();
  s.client.ownSpawner()->SpawnPlayerServerRpc(self, 5, 0);
  s.client.ownSpawner()->SpawnPlayerServerRpc(self, 0, 7);
  s.settle();
  const std::vector<std::string> errors = s.host.errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("there is no bike 5 (bikes 0 to 2)"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("there is no spawn point 7 (3 in this scene)"), std::string::npos) << errors[1];
}

TEST(PlayerSpawner, ThreeSpawnPointsAreChosenAboutEquallyOften) {
  std::map<float, int> hits;  // by the x of the spawn point
  constexpr int kRuns = 90;
  // A new game for each seed, since the seed is what varies the choice of point.
  for (int seed = 1; seed <= kRuns; ++seed) {
    InMemoryHub hub;
    SessionPeer host("host", Medium{&hub}, kThreePoints, seed);
    host.enterPlayScene(kModeSolo);
    ASSERT_TRUE(runUntil({&host}, &hub, [&] { return host.bikes().size() == 1; }));
    ++hits[host.bikes()[0]->transform().position().x];
  }
  ASSERT_EQ(hits.size(), 3u);
  // Integer division gives 90 / 3 / 2 = 15, so each point needs at least 16 hits where an even
  // split would give 30.
  for (auto& [x, n] : hits) EXPECT_GT(n, kRuns / 3 / 2) << "spawn point at x=" << x;
}

}  // namespace
}  // namespace rl::test
