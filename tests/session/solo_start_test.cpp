// Solo play: the session component hosts on the loopback address, the host's
// own spawner asks for the chosen bike, and every end of the session goes back
// to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/session/session_peer.h"

namespace rl::test {
namespace {

// Takes one peer at a time into the play scene and checks what the stored mode leads to: a hosted
// session with a bike, no session at all, or an explanation in the preferences and a return to the
// menu. enterPlayScene runs two frames, one that loads the scene and one that starts the session,
// so tests expecting the menu usually run another frame before looking. Once the menu is loaded
// net() throws, and NetworkManager::instance is used to see that the manager is gone. The single
// spawn point is off the origin and turned, so a bike left at a default pose would not pass.
const std::vector<SpawnPointAt> kOnePoint{{{12, 0.5f, -40}, 90}};

TEST(SoloStart, ListensOnTheLoopbackPortAndSpawnsTheChosenBikeAtTheSpawnPoint) {
  // Without a hub the peer uses UDP, on a free port chosen here once; the peer gets a copy, so
  // udpPort is the port to expect.
  const Medium udp{};
  SessionPeer host("host", udp, kOnePoint);
  host.enterPlayScene(kModeSolo, /*bike=*/1);

  ASSERT_TRUE(host.net().isHost());
  auto* transport = dynamic_cast<UdpTransport*>(host.net().transport());
  ASSERT_NE(transport, nullptr);
  EXPECT_EQ(transport->settings().address, "127.0.0.1");
  EXPECT_EQ(transport->settings().port, udp.udpPort);

  // Something really listens there: a bare transport can connect.
  UdpTransport probe(transport->settings());
  ASSERT_TRUE(probe.connect());
  bool connected = false;
  // runUntil steps only the host, so the condition also works the probe: every call polls its
  // events and flushes it. `connected` lives outside because the event is seen in one call and
  // must be remembered.
  ASSERT_TRUE(runUntil({&host}, nullptr, [&] {
    TransportEvent e;
    while (probe.poll(e)) connected |= e.kind == TransportEvent::Kind::Connected;
    probe.flush();
    return connected;
  }));
  probe.close();

  ASSERT_TRUE(runUntil({&host}, nullptr, [&] { return host.bikes().size() == 1; }));
  NetworkObject& bike = *host.bikes()[0];
  EXPECT_EQ(bike.templateId(), "bikeB");
  EXPECT_EQ(bike.ownerClientId(), 0u);
  EXPECT_TRUE(bike.isOwner());
  // The session, not the scene, is responsible for removing the bike;
  // LeavingThePlaySceneEndsTheSessionAndLoadsOnlyWhatWasAskedFor checks that it does go.
  EXPECT_FALSE(bike.destroyWithScene());
  const Transform& at = bike.transform();
  EXPECT_NEAR(at.position().x, 12, 1e-4);
  EXPECT_NEAR(at.position().z, -40, 1e-4);
  // The heading has been through a quaternion, hence the looser tolerance.
  EXPECT_NEAR(at.eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(PlayerSpawner::spawners(*host.game).size(), 1u);
}

/// Another program listening on `count` ports from `first` (those it can take).
std::vector<std::unique_ptr<UdpTransport>> holdPorts(uint16_t first, int count) {
  // The ports stay taken only while these transports live, so the caller must keep the returned
  // vector.
  std::vector<std::unique_ptr<UdpTransport>> held;
  for (int i = 0; i < count; ++i) {
    UdpSettings s;
    s.port = static_cast<uint16_t>(first + i);
    auto squatter = std::make_unique<UdpTransport>(s);
    // A port that cannot be taken is skipped, so the result may hold fewer than `count` entries.
    if (squatter->listen()) held.push_back(std::move(squatter));
  }
  return held;
}

TEST(SoloStart, APortHeldByAnotherProgramMovesSoloPlayToTheNextFreeOne) {
  const Medium udp{};
  auto held = holdPorts(udp.udpPort, 1);
  ASSERT_EQ(held.size(), 1u);
  SessionPeer host("host", udp, kOnePoint);
  host.enterPlayScene(kModeSolo);
  host.frame();
  ASSERT_TRUE(host.net().isHost()) << read(prefsOf(*host.game), kError);
  EXPECT_EQ(host.menuLoads, 0);
  const auto* transport = dynamic_cast<UdpTransport*>(host.net().transport());
  ASSERT_NE(transport, nullptr);
  // Only the range is checked, from the port after the first to the last one tried, because other
  // programs may hold some of those in between.
  EXPECT_GT(transport->settings().port, udp.udpPort);
  EXPECT_LT(transport->settings().port, udp.udpPort + kSoloPortsToTry);
  EXPECT_TRUE(runUntil({&host}, nullptr, [&] { return host.bikes().size() == 1; })) << "and the bike appears";
}

TEST(SoloStart, WithEveryPortHeldItReturnsToTheMenuWithTheReasonInPortuguese) {
  const Medium udp{};
  // The number held is not asserted: a port that could not be taken here is already in use by
  // something else.
  auto held = holdPorts(udp.udpPort, kSoloPortsToTry);
  SessionPeer host("host", udp, kOnePoint);
  host.enterPlayScene(kModeSolo);
  host.frame();
  EXPECT_EQ(host.game->scenes().current(), 1);
  EXPECT_EQ(host.menuLoads, 1);
  const std::string error = read(prefsOf(*host.game), kError);
  // rfind with position 0 can match only at the start, so this tests for a prefix; the reason
  // follows it.
  EXPECT_EQ(error.rfind(kSoloStartFailedText, 0), 0u) << error;
  EXPECT_NE(error.find("estão ocupadas"), std::string::npos) << error;
  EXPECT_EQ(error.find("Error"), std::string::npos) << error;
}

TEST(SoloStart, WithoutSpawnPointsNoBikeIsSpawned) {
  InMemoryHub hub;
  SessionPeer host("host", Medium{&hub}, {});
  host.enterPlayScene(kModeSolo);
  // Half a second of frames, so that a bike would have had time to appear.
  host.game->runFor(0.5f);
  EXPECT_TRUE(host.net().isHost());
  EXPECT_TRUE(host.bikes().empty());
}

// Modes the session component does not start: nothing runs, no bike appears.
class UnstartedModes : public testing::TestWithParam<int> {};

TEST_P(UnstartedModes, LeaveThePlaySceneWithoutASession) {
  InMemoryHub hub;
  SessionPeer peer("peer", Medium{&hub}, kOnePoint);
  peer.enterPlayScene(GetParam());
  peer.game->runFor(0.5f);
  EXPECT_FALSE(peer.net().isRunning());
  EXPECT_TRUE(peer.bikes().empty());
  // The component takes over the stored mode even when it starts nothing for it.
  EXPECT_EQ(peer.game->findWithTag(kMultiplayerObjTag)->getComponent<NexoRelay>()->mode, GetParam());
}

INSTANTIATE_TEST_SUITE_P(SoloStart, UnstartedModes, testing::Values(3, -1, 100));

// Relay starts, with no online services to reach, fail as an unreachable
// service fails them: the explanation for the menu, and back to the menu.
struct FailedRelayStart {
  int mode;
  const char* explanation;
};

// Found by GoogleTest through the argument's namespace, so failures name the mode instead of
// dumping the struct's bytes.
void PrintTo(const FailedRelayStart& f, std::ostream* os) { *os << "mode " << f.mode; }

class FailedRelayStarts : public testing::TestWithParam<FailedRelayStart> {};

TEST_P(FailedRelayStarts, StoreTheirExplanationAndReturnToTheMenu) {
  InMemoryHub hub;
  SessionPeer peer("peer", Medium{&hub}, kOnePoint);
  // Only the client start needs a lobby id, but it is stored for both modes so that one test body
  // serves them.
  write(prefsOf(*peer.game), kLobbyId, "lobby-42");
  peer.enterPlayScene(GetParam().mode);
  peer.frame();
  EXPECT_EQ(peer.game->scenes().current(), 1);
  EXPECT_EQ(peer.menuLoads, 1);
  const std::string error = read(prefsOf(*peer.game), kError);
  EXPECT_EQ(error.rfind(GetParam().explanation, 0), 0u) << error;
  EXPECT_GT(error.size(), std::string(GetParam().explanation).size()) << "the failure's message follows";
  // Asked through instance() because net() would throw here.
  EXPECT_EQ(NetworkManager::instance(*peer.game), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SoloStart, FailedRelayStarts,
                         testing::Values(FailedRelayStart{kModeRelayHost, kHostStartFailedText},
                                         FailedRelayStart{kModeRelayClient, kJoinFailedText}),
                         [](const auto& info) { return info.param.mode == kModeRelayHost ? "Host" : "Client"; });

TEST(SoloStart, AClientStartLogsTheLobbyItJoins) {
  InMemoryHub hub;
  SessionPeer peer("peer", Medium{&hub}, kOnePoint);
  write(prefsOf(*peer.game), kLobbyId, "lobby-42");
  peer.enterPlayScene(kModeRelayClient);
  // The line is written as the start begins, so it is there although the join itself fails without
  // services.
  const auto lines = peer.game->log().captured();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "joining lobby: lobby-42"), lines.end());
}

TEST(SoloStart, ModeIsMinusOneUntilTheFirstFrame) {
  InMemoryHub hub;
  SessionPeer peer("peer", Medium{&hub}, kOnePoint);
  // enterPlayScene would run both frames at once; the steps are done by hand to look at the
  // component between them.
  write(prefsOf(*peer.game), kMode, kModeSolo);
  peer.game->scenes().load(2);
  peer.frame();  // built, not yet started
  EXPECT_EQ(peer.game->findWithTag(kMultiplayerObjTag)->getComponent<NexoRelay>()->mode, -1);
  peer.frame();
  EXPECT_EQ(peer.game->findWithTag(kMultiplayerObjTag)->getComponent<NexoRelay>()->mode, kModeSolo);
}

TEST(SoloStart, TheSessionStoppingLoadsTheMenu) {
  InMemoryHub hub;
  SessionPeer host("host", Medium{&hub}, kOnePoint);
  host.enterPlayScene(kModeSolo);
  ASSERT_TRUE(runUntil({&host}, &hub, [&] { return host.bikes().size() == 1; }));

  // Two stop notifications arrive, yet they must lead to a single menu load.
  host.net().shutdown();  // raises client stopped, then server stopped
  host.frame();
  EXPECT_EQ(host.game->scenes().current(), 1);
  EXPECT_EQ(host.menuLoads, 1);
  // Runs on so that a second, late load would be counted.
  host.game->runFor(0.5f);
  EXPECT_EQ(host.menuLoads, 1) << "the menu is loaded once, not again when the scene's manager goes";
}

TEST(SoloStart, LeavingThePlaySceneEndsTheSessionAndLoadsOnlyWhatWasAskedFor) {
  InMemoryHub hub;
  SessionPeer host("host", Medium{&hub}, kOnePoint);
  host.enterPlayScene(kModeSolo);
  ASSERT_TRUE(runUntil({&host}, &hub, [&] { return host.bikes().size() == 1; }));
  // A Ref turns false when its object is destroyed, where a plain pointer would be left dangling.
  Ref<GameObject> bike = &host.bikes()[0]->gameObject();

  host.game->scenes().load(1);
  host.game->runFor(0.2f);
  // Exactly one load, the one asked for: the session ending on the way out must not add its own.
  EXPECT_EQ(host.menuLoads, 1);
  EXPECT_EQ(NetworkManager::instance(*host.game), nullptr);
  EXPECT_FALSE(bike) << "the bike belongs to the session and goes with it";
}

TEST(SoloStart, TheClientStoppingAloneAlsoLoadsTheMenu) {
  InMemoryHub hub;
  SessionPeer host("host", Medium{&hub}, kOnePoint);
  host.enterPlayScene(kModeSolo);
  ASSERT_TRUE(host.net().isHost());
  // A client that loses its server hears only "client stopped"; raise that
  // notification alone on the solo session's manager.
  host.net().onClientStopped(false);
  // Nothing has shut the session down at this point, so the menu load can only come from this
  // notification.
  host.frame();
  EXPECT_EQ(host.game->scenes().current(), 1);
  EXPECT_EQ(host.menuLoads, 1);
}

}  // namespace
}  // namespace rl::test
