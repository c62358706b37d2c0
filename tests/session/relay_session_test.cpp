// Relay sessions with the real online services (`rodalivre-services all` on
// loopback): a host creates its allocation and lobby, a client joins it by
// the lobby id stored in its preferences, and both ride in one session over
// the relay. Then the ways a session ends: the host leaving, a full lobby, a
// host kept in the background, the relay forgetting the host's allocation,
// and a start abandoned when the play scene is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/net/relay_transport.h"
#include "engine/services/lobby_client.h"
#include "game/session/app_version.h"
#include "game/session/online_services.h"
#include "tests/server/service_process.h"
#include "tests/session/session_peer.h"

namespace rl::test {
namespace {

const std::vector<SpawnPointAt> kPoints{{{0, 0.5f, 0}, 0}, {{6, 0.5f, 0}, 0}};

struct Services {
  TempDir dir;
  ServiceProcess all{{"all", "--key-file", dir.path("signing.key"), "--store", dir.path("lobbies.sqlite"),
                      "--relay-peer-timeout", "3", "--relay-player-burst", "40"}};
};

/// A session peer with the game's clients of the services.
struct OnlinePeer {
  SessionPeer peer;
  OnlineServices online;
  OnlinePeer(const std::string& name, const Services& s)
      : peer(name, Medium{}, kPoints), online(*peer.game, services::ServicesEndpoint::at(s.all.url())) {}
  Game& game() { return *peer.game; }
  std::string error() { return read(prefsOf(game()), kError); }
  NexoRelay* session() {
    auto all = game().findAll<NexoRelay>();
    return all.empty() ? nullptr : all.front();
  }
  bool logged(const std::string& line) {
    const auto lines = game().log().captured();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  bool onMenu() { return game().scenes().current() == kMenuSceneIndex; }
};

class RelaySession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!services.all.running()) GTEST_SKIP() << "rodalivre-services did not start";
  }
  OnlinePeer& peer(const std::string& name) {
    peers_.push_back(std::make_unique<OnlinePeer>(name, services));
    return *peers_.back();
  }
  /// Runs frames on every peer until `done` (wall time bounded by the frame count).
  bool until(const std::function<bool()>& done, int frames = 1200) {
    std::vector<SessionPeer*> raw;
    for (auto& p : peers_) raw.push_back(&p->peer);
    return runUntil(raw, nullptr, done, frames);
  }
  void runFor(float seconds) { until([] { return false; }, static_cast<int>(seconds / SessionPeer::kFrame)); }
  /// A host whose lobby is listed and whose session runs.
  void host(OnlinePeer& h, int maxPlayers = 4) {
    write(prefsOf(h.game()), kLobbyName, "Praia");
    write(prefsOf(h.game()), kLobbyMaxPlayers, maxPlayers);
    h.peer.enterPlayScene(kModeRelayHost);
    ASSERT_TRUE(until([&] { return h.onMenu() || h.peer.net().isHost(); })) << h.error();
    ASSERT_FALSE(h.onMenu()) << h.error();
  }
  /// Joins as the menu leaves a player: signed in (as the loading scene does), the lobby id stored.
  void join(OnlinePeer& c, const std::string& lobbyId) {
    signIn(c);
    write(prefsOf(c.game()), kLobbyId, lobbyId);
    c.peer.enterPlayScene(kModeRelayClient);
  }
  void signIn(OnlinePeer& who) {
    if (!who.online.signin().isSignedIn()) awaitOn(who, who.online.signin().signInAnonymously());
  }
  /// A fresh listing, as another player's browser sees it.
  services::LobbyQueryResponse listing(OnlinePeer& who) {
    signIn(who);
    services::LobbyQueryOptions options;
    options.filters.push_back({services::LobbyField::AvailableSlots, services::LobbyCompare::Gt, "-1"});
    return awaitOn(who, who.online.lobby().query(options));
  }
  template <class T>
  T awaitOn(OnlinePeer&, Future<T> f) {
    if (!until([&] { return f.ready(); })) throw std::runtime_error("the service did not answer");
    return f.get();
  }

  Services services;
  std::vector<std::unique_ptr<OnlinePeer>> peers_;
};

TEST_F(RelaySession, AHostIsListedWithItsVersionAndAClientRidesWithItOverTheRelay) {
  OnlinePeer &h = peer("host"), &c = peer("client"), &browser = peer("browser");
  host(h);
  NexoRelay& hostSession = *h.session();
  ASSERT_TRUE(hostSession.lobbyAll.has_value());
  EXPECT_EQ(hostSession.lobby.name, "Praia");
  EXPECT_EQ(hostSession.lobby.maxPlayers, 4);

  const auto page = listing(browser);
  ASSERT_EQ(page.results.size(), 1u);
  const services::LobbyRecord& listed = page.results[0];
  ASSERT_NE(listed.dataValue(kVersionKey), nullptr);
  EXPECT_EQ(*listed.dataValue(kVersionKey), applicationVersion(h.game()));
  EXPECT_EQ(listed.dataValue(kStartKey), nullptr) << "the join code is for members only";

  join(c, listed.id);
  ASSERT_TRUE(until([&] { return c.onMenu() || (h.peer.bikes().size() == 2 && c.peer.bikes().size() == 2); }))
      << c.error();
  ASSERT_NE(c.session()->lobby.dataValue(kStartKey), nullptr);
  EXPECT_TRUE(c.peer.net().isConnectedClient());
  EXPECT_TRUE(c.logged("joining lobby: " + listed.id));
  EXPECT_TRUE(c.logged("Joined lobby"));
  EXPECT_TRUE(c.logged("Joined Relay Server?: True"));
}

TEST_F(RelaySession, TheHostLeavingSendsTheClientToTheMenuWithTheTextAndDeletesTheLobby) {
  OnlinePeer &h = peer("host"), &c = peer("client");
  host(h);
  join(c, h.session()->lobby.id);
  ASSERT_TRUE(until([&] { return c.onMenu() || c.peer.bikes().size() == 2; }) && !c.onMenu()) << c.error();

  h.session()->DestroyThis();
  ASSERT_TRUE(until([&] { return h.onMenu() && c.onMenu(); }));
  EXPECT_EQ(c.error(), kHostClosedText);
  EXPECT_EQ(h.error(), "");
  EXPECT_TRUE(until([&] { return listing(c).results.empty(); }, 5));
}

TEST_F(RelaySession, JoiningAFullLobbyEndsOnTheMenuWithTheLobbyFullExplanationAndNoRelayCall) {
  OnlinePeer &h = peer("host"), &c = peer("client");
  host(h, /*maxPlayers=*/1);
  join(c, h.session()->lobby.id);
  ASSERT_TRUE(until([&] { return c.onMenu(); }));
  EXPECT_EQ(c.error(), std::string(kJoinFailedText) + "cannot join: lobby is full");
  EXPECT_FALSE(c.logged("joining relay server: "));
}

TEST_F(RelaySession, AHostInTheBackgroundForFiveSecondsKeepsItsSessionButNotForTheWholeGracePeriod) {
  OnlinePeer& h = peer("host");
  host(h);
  runFor(11);  // past the first wait of the background check
  h.game().setApplicationPause(true);
  runFor(5);
  h.game().setApplicationPause(false);
  runFor(6);
  ASSERT_FALSE(h.onMenu());
  EXPECT_EQ(listing(h).results.size(), 1u);

  h.game().setApplicationPause(true);
  ASSERT_TRUE(until([&] { return h.onMenu(); }, 11 * 60));
  EXPECT_TRUE(listing(h).results.empty());
  EXPECT_TRUE(h.logged("Focus: False"));
  EXPECT_TRUE(h.logged("Focus: True"));
  EXPECT_TRUE(h.logged("Waiting for 10 seconds;"));
  EXPECT_TRUE(h.logged("Leaving"));
}

TEST_F(RelaySession, TheRelayForgettingTheAllocationEndsTheHostsSessionWithTheHeartbeatText) {
  OnlinePeer& h = peer("host");
  host(h);
  auto* relay = dynamic_cast<RelayTransport*>(h.peer.net().transport());
  ASSERT_NE(relay, nullptr);
  ASSERT_TRUE(until([&] { return relay->relayState() == RelayLink::State::Bound; }));
  // The host's link goes quiet; the relay forgets the allocation after its peer timeout.
  relay->close();
  std::this_thread::sleep_for(std::chrono::seconds(4));
  ASSERT_TRUE(until([&] { return h.onMenu(); }, 16 * 60));
  EXPECT_EQ(h.error().rfind(kHeartbeatFailedText, 0), 0u) << h.error();
  EXPECT_GT(h.error().size(), std::string(kHeartbeatFailedText).size());
  EXPECT_TRUE(listing(h).results.empty());
}

TEST_F(RelaySession, AJoinStillWaitingWhenThePlaySceneIsLeftIsAbandoned) {
  OnlinePeer &h = peer("host"), &c = peer("client");
  host(h);
  signIn(c);
  write(prefsOf(c.game()), kLobbyId, h.session()->lobby.id);
  write(prefsOf(c.game()), kMode, kModeRelayClient);
  c.game().scenes().load(2);
  c.game().frame(SessionPeer::kFrame);
  c.game().frame(SessionPeer::kFrame);  // the start now waits on the lobby service
  c.game().scenes().load(kMenuSceneIndex);
  const int loads = c.peer.menuLoads + 1;
  runFor(2);
  EXPECT_EQ(c.peer.menuLoads, loads);
  EXPECT_EQ(c.error(), "");
  EXPECT_EQ(NetworkManager::instance(c.game()), nullptr);
}

TEST(RelaySessionWithoutServices, AHostStartWithNoServicesReturnsToTheMenuWithTheConnectionText) {
  SessionPeer h("host", Medium{}, kPoints);
  h.enterPlayScene(kModeRelayHost);
  h.frame();
  EXPECT_EQ(h.game->scenes().current(), kMenuSceneIndex);
  EXPECT_EQ(read(prefsOf(*h.game), kError), std::string(kHostStartFailedText) + kServicesUnavailable);
}

}  // namespace
}  // namespace rl::test
