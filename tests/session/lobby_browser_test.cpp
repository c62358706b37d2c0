// The menu's lobby browser against the real online services
// (`rodalivre-services all` on loopback, two lobbies a page): the list, its
// paging when scrolled to the end (after 1.2 s of the engine's real-time
// clock, a first page of no records doing nothing, a failed page ending the
// paging), the rows of other versions, the outdated notice, the stale
// memberships left on the first frame, and the host form.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/content/scenes/menu_lobby_row.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/session/app_version.h"
#include "game/session/lobby_name_rule.h"
#include "game/session/lobby_ping.h"
#include "game/session/multiplayer_manager.h"
#include "game/session/nexo_relay.h"
#include "game/session/online_services.h"
#include "game/session/server_panel_manager.h"
#include "tests/server/service_process.h"

namespace rl::test {
namespace {

// One step of the engine's clock, so waits can be counted in frames: the paging delay of 1.2 s is
// 72 of them, which the paging test brackets with 66 and then 75.
constexpr float kFrame = 1.f / 60;

// The folder is declared before the process because its paths go into the process's arguments, and
// because members are destroyed in reverse: the process object goes first, the folder holding its
// key and database last.
struct Services {
  TempDir dir;
  ServiceProcess all{{"all", "--key-file", dir.path("signing.key"), "--store", dir.path("lobbies.sqlite"),
                      "--page-size", "2"}};
};

/// A player's game on the menu, with the browser and its clients of the services.
struct MenuPlayer {
  std::unique_ptr<Game> game;
  std::unique_ptr<OnlineServices> online;
  // These three are null until buildMenu runs and point into the menu scene, which owns the
  // objects. They may be used only after enterMenu, and not once the play scene has replaced the
  // menu.
  MultiplayerManager* browser = nullptr;
  Text* playerAmount = nullptr;
  Text* typedName = nullptr;
  // The play scene is left empty; the number of times it was built tells a test whether a join or
  // a host request really left the menu.
  int playLoads = 0;

  // The scene builders capture `this`, so the object must stay where it was built. Its declared
  // destructor and its unique_ptr members make it neither movable nor copyable.
  explicit MenuPlayer(const std::string& url) {
    game = std::make_unique<Game>(GameConfig{.logToFile = false, .name = "menu"});
    // Captured lines are what logged() counts and what listFirstPage() watches for errors, so
    // capture has to be on before any scene is loaded.
    game->log().setCapture(true);
    game->log().setEcho(false);
    online = std::make_unique<OnlineServices>(*game, services::ServicesEndpoint::at(url));
    game->scenes().add(kMenuSceneIndex, "Menu", [this](Game& g) { buildMenu(g); });
    game->scenes().add(kPlaySceneIndex, "CenaPlay", [this](Game&) { ++playLoads; });
  }
  // The online services were built on *game and have to go while it still exists. Reverse member
  // order would do the same; the explicit reset keeps it true if the members are rearranged.
  ~MenuPlayer() { online.reset(); }

  // Builds by hand just the objects the browser refers to. The row template is registered first
  // since ServerPanelPrefab names it by id, and the warning and the notice start inactive so that
  // a later activeSelf() of true can only come from the code under test.
  void buildMenu(Game& g) {
    registerLobbyRowTemplate(g);
    GameObject& holder = g.create("Jogar online");
    browser = &holder.addComponent<MultiplayerManager>();
    browser->ServerPanelPrefab = kLobbyRowTemplateId;
    browser->ContentParent = &g.create("Content", &holder.transform());
    browser->warning = &g.create("Aviso");
    browser->warning->setActive(false);
    browser->DesatualizadoMessage = &g.create("Desatualizado");
    browser->DesatualizadoMessage->setActive(false);
    playerAmount = &g.create("Quantidade").addComponent<Text>();
    typedName = &g.create("Nome").addComponent<Text>();
    browser->PlayerAmount = playerAmount;
    browser->ServerName = typedName;
  }
  // Loads the menu and runs two frames, so that buildMenu has set the pointers and the browser has
  // had its first frame. A test about a signed-in player calls signIn() before this, because the
  // first frame already acts on the player's memberships.
  void enterMenu() {
    game->scenes().load(kMenuSceneIndex);
    game->frame(kFrame);
    game->frame(kFrame);
  }
  template <class T>
  T await(Future<T> f) {
    // Frames are run instead of blocking on get(), for at most 600 of them: 10 s of engine time,
    // but as little as 0.6 s of wall time. The exception on a missing answer fails the running
    // test.
    for (int i = 0; i < 600 && !f.ready(); ++i) frame();
    if (!f.ready()) throw std::runtime_error("the service did not answer");
    return f.get();
  }
  void signIn() { await(online->signin().signInAnonymously()); }
  void frame() {
    game->frame(kFrame);
    // The engine's clock moves by kFrame whatever the wall clock does; the short sleep gives the
    // separate service process real time to answer between frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The condition is tested before each frame and once more at the end, so one that already holds
  // costs no frame, and `done` must bear being called repeatedly. The default limit is 10 s of
  // engine time.
  bool runUntil(const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) frame();
    return done();
  }
  // Rows come in the order of Content's children, which is the order shown. One whose destruction
  // was requested may still hang there until the engine removes it, so it is left out of the
  // count.
  std::vector<ServerPanelManager*> rows() const {
    std::vector<ServerPanelManager*> found;
    Transform& content = browser->ContentParent->transform();
    for (int i = 0; i < content.childCount(); ++i)
      if (auto* row = content.child(i)->gameObject().getComponent<ServerPanelManager>();
          row && !row->gameObject().destroyRequested())
        found.push_back(row);
    return found;
  }
  std::vector<std::string> rowNames() const {
    std::vector<std::string> names;
    for (ServerPanelManager* row : rows()) names.push_back(row->lobby.name);
    return names;
  }
  /// Refreshes and waits for the first page.
  void listFirstPage() {
    // Emptied first, so that a value seen afterwards belongs to this refresh and not to an earlier
    // one.
    browser->lobbies.reset();
    browser->Refresh();
    // A logged error ends the wait as well, so a failed query does not use up all the frames. A
    // fatal assertion here returns only from this helper; a test that needs the page checks
    // `lobbies` or the rows itself.
    ASSERT_TRUE(runUntil([&] { return browser->lobbies.has_value() || !game->log().capturedErrors().empty(); }));
  }
  // Counts whole lines equal to `line`, not lines containing it, over everything captured since
  // the game was made.
  int logged(const std::string& line) const {
    const auto lines = game->log().captured();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

class LobbyBrowser : public ::testing::Test {
 protected:
  // Only the host is signed in here. Each test signs the browser in itself, since one of them
  // needs it signed out and another needs to join lobbies before the menu appears.
  void SetUp() override {
    if (!services.all.running()) GTEST_SKIP() << "rodalivre-services did not start";
    host.signIn();
  }
  /// Lobbies made by `host`, oldest first.
  services::LobbyRecord publish(const std::string& name, const std::string& version, int maxPlayers = 4,
                                const std::string& relayNode = "") {
    services::CreateLobbyOptions options;
    options.data.push_back({kStartKey, "ABCDEFGH", services::DataVisibility::Member});
    options.data.push_back({kVersionKey, version, services::DataVisibility::Public});
    // With no node given the key is left out altogether, so such a lobby stands for a host that
    // published nothing rather than an empty text.
    if (!relayNode.empty()) options.data.push_back({kRelayNodeKey, relayNode, services::DataVisibility::Public});
    return host.await(host.online->lobby().create(name, maxPlayers, options));
  }
  std::string ownVersion() { return applicationVersion(*browser.game); }

  // Declared before both players, which take their address from it and are destroyed before it.
  Services services;
  MenuPlayer host{services.all.url()};
  MenuPlayer browser{services.all.url()};
};

TEST_F(LobbyBrowser, TheEndOfTheListLoadsTheNextPageAfterOnePointTwoSecondsOfRealTimeAndAppendsIt) {
  // Five lobbies at two a page give E D, then C B, then A alone, then a page of no records, which
  // is the one that ends the paging.
  for (const char* name : {"A", "B", "C", "D", "E"}) publish(name, ownVersion());
  browser.signIn();
  browser.enterMenu();
  browser.listFirstPage();
  EXPECT_EQ(browser.rowNames(), (std::vector<std::string>{"E", "D"})) << "newest first, two a page";

  browser.browser->Continue(0.5f);
  EXPECT_FALSE(browser.browser->refreshing) << "not at the end of the list";
  // Game time stands still: the wait runs on the real-time clock all the same.
  browser.game->time().setTimeScale(0);
  // 0.05 is near enough to the bottom to count as the end of the list, where 0.5 above was not.
  browser.browser->Continue(0.05f);
  EXPECT_TRUE(browser.browser->refreshing);
  for (int i = 0; i < 66; ++i) browser.game->frame(kFrame);  // 1.1 s
  EXPECT_EQ(browser.logged("Completing"), 0) << "asked before 1.2 s";
  // 75 frames in all, 1.25 s, just past the delay. These loops call the game directly, without the
  // sleep of frame(), because only the engine's clock matters here.
  for (int i = 0; i < 9; ++i) browser.game->frame(kFrame);
  EXPECT_EQ(browser.logged("Completing"), 1);
  ASSERT_TRUE(browser.runUntil([&] { return !browser.browser->refreshing; }));
  EXPECT_EQ(browser.rowNames(), (std::vector<std::string>{"E", "D", "C", "B"}));
  EXPECT_EQ(browser.logged("Complete"), 1);

  browser.browser->Continue(0);
  // 200 frames are 3.3 s: 72 go by in the delay and the remaining 128 are for the answer.
  ASSERT_TRUE(browser.runUntil([&] { return !browser.browser->refreshing; }, 200));
  EXPECT_EQ(browser.rowNames(), (std::vector<std::string>{"E", "D", "C", "B", "A"}));
  browser.browser->Continue(0);
  ASSERT_TRUE(browser.runUntil([&] { return !browser.browser->refreshing; }, 200));
  EXPECT_TRUE(browser.browser->lobbies->empty()) << "past the last lobby";
  browser.browser->Continue(0);
  EXPECT_FALSE(browser.browser->refreshing) << "a page of no records ends the paging";
  EXPECT_EQ(browser.rows().size(), 5u);
}

TEST_F(LobbyBrowser, AFirstPageOfNoRecordsMakesTheEndOfTheListDoNothing) {
  browser.signIn();
  browser.enterMenu();
  browser.listFirstPage();
  ASSERT_TRUE(browser.browser->lobbies.has_value());
  EXPECT_TRUE(browser.browser->lobbies->empty());
  browser.browser->Continue(0);
  EXPECT_FALSE(browser.browser->refreshing);
  EXPECT_EQ(browser.logged("0"), 0) << "the scroll value is logged only when a page is asked for";
}

TEST_F(LobbyBrowser, AFailedPageKeepsTheRowsAndEndsThePaging) {
  for (const char* name : {"A", "B", "C"}) publish(name, ownVersion());
  browser.signIn();
  browser.enterMenu();
  browser.listFirstPage();
  ASSERT_EQ(browser.rows().size(), 2u);
  // Stopped after the first page, which showed C and B, so that the request for the page with A is
  // the one that fails.
  services.all.terminate();
  browser.browser->Continue(0);
  ASSERT_TRUE(browser.runUntil([&] { return !browser.game->log().capturedErrors().empty(); }, 900));
  EXPECT_TRUE(browser.browser->refreshing) << "stays set after a failed page";
  EXPECT_EQ(browser.rows().size(), 2u);
  browser.browser->Continue(0);
  // 120 frames are 2 s, longer than the 1.2 s delay, so a second request would have logged its
  // line by the end.
  for (int i = 0; i < 120; ++i) browser.frame();
  EXPECT_EQ(browser.logged("Completing"), 1) << "no further page is asked for";
}

TEST_F(LobbyBrowser, RefreshWhileNotSignedInKeepsTheRowsShown) {
  browser.enterMenu();
  // A row put in by hand, as nothing has been listed; it would disappear if Refresh cleared the
  // list before checking the sign-in.
  browser.game->templates().instantiate(kLobbyRowTemplateId, &browser.browser->ContentParent->transform());
  browser.browser->Refresh();
  for (int i = 0; i < 30; ++i) browser.frame();
  EXPECT_EQ(browser.rows().size(), 1u);
  EXPECT_FALSE(browser.browser->lobbies.has_value());
}

TEST_F(LobbyBrowser, RowsOfAnotherVersionAreRedAndCannotBeJoinedAndANewerHostShowsTheNotice) {
  // The order of creation matters: newest first, the first page holds Mesma and Nova, and Velha
  // comes alone on the second, where the older version can be tested apart from the newer one.
  publish("Velha", "0.0.1");
  publish("Nova", "999.0");
  const std::string same = publish("Mesma", ownVersion()).id;
  browser.signIn();
  browser.enterMenu();
  browser.listFirstPage();
  browser.frame();  // the rows' first frame
  browser.frame();  // the browser's frame that shows the notice
  // These pointers are used again after the second page has arrived, which works because a further
  // page appends rows and keeps those already shown.
  const std::vector<ServerPanelManager*> rows = browser.rows();
  ASSERT_EQ(browser.rowNames(), (std::vector<std::string>{"Mesma", "Nova"}));
  auto tint = [](ServerPanelManager* row) { return row->gameObject().getComponent<Image>()->color; };
  EXPECT_NE(tint(rows[0]), kOtherVersionTint);
  EXPECT_EQ(tint(rows[1]), kOtherVersionTint);
  EXPECT_EQ(rows[1]->Version->text, "v999.0");
  EXPECT_TRUE(browser.browser->DesatualizadoMessage->activeSelf()) << "a host runs a newer game";
  EXPECT_EQ(read(prefsOf(*browser.game), kNewVersionMessage), 0) << "the request is taken once";

  // Hidden by hand, so that the check after the second page can tell whether Velha brought the
  // notice back.
  browser.browser->DesatualizadoMessage->setActive(false);
  browser.browser->Continue(0);
  ASSERT_TRUE(browser.runUntil([&] { return !browser.browser->refreshing; }));
  browser.frame();
  browser.frame();
  ASSERT_EQ(browser.rows().size(), 3u);
  EXPECT_EQ(tint(browser.rows()[2]), kOtherVersionTint);
  EXPECT_FALSE(browser.browser->DesatualizadoMessage->activeSelf()) << "an older host is no news";

  // The refused row is tried first, since a successful Join leaves the menu and takes the rows
  // with it.
  rows[1]->Join();
  browser.frame();
  EXPECT_EQ(browser.playLoads, 0) << "a session of another version cannot be joined";
  rows[0]->Join();
  browser.frame();
  EXPECT_EQ(browser.playLoads, 1);
  // The choice reaches the play scene through the preferences: the mode and the id of the lobby to
  // join.
  EXPECT_EQ(read(prefsOf(*browser.game), kMode), kModeRelayClient);
  EXPECT_EQ(read(prefsOf(*browser.game), kLobbyId), same);
  EXPECT_EQ(browser.logged("LobbyCode: " + same), 1);
}

TEST_F(LobbyBrowser, TheFirstFrameLeavesTheLobbiesAnEarlierSessionLeftThePlayerIn) {
  const services::LobbyRecord first = publish("Antiga", ownVersion());
  const services::LobbyRecord second = publish("Outra", ownVersion());
  browser.signIn();
  browser.await(browser.online->lobby().join(first.id));
  browser.await(browser.online->lobby().join(second.id));
  ASSERT_EQ(browser.await(browser.online->lobby().joinedLobbies()).size(), 2u);
  browser.enterMenu();
  // The condition itself runs frames while it awaits its query, so the limit of 20 counts rounds
  // of asking rather than single frames.
  ASSERT_TRUE(browser.runUntil([&] {
    return browser.await(browser.online->lobby().joinedLobbies()).empty();
  }, 20));
  // Asked through the host's client: both lobbies must still be listed with the host as their one
  // player, so the browser left them without deleting them.
  const auto listed = host.await(host.online->lobby().query(lobbyListingOptions())).results;
  ASSERT_EQ(listed.size(), 2u);
  for (const services::LobbyRecord& lobby : listed) EXPECT_EQ(lobby.players.size(), 1u) << lobby.name;
}

TEST_F(LobbyBrowser, EachRowShowsTheRoundTripToItsLobbysRelayNodeOrNoneItCanTrust) {
  // A real allocation, so that the Relay row has a node that answers.
  const services::RelayAllocation allocation = host.await(host.online->relay().createAllocation(4));
  const std::string node = relayNodeText(allocation.endpoint.address, allocation.endpoint.port);
  publish("Sem relay", ownVersion());
  // The port is valid, so only the host name can be the reason for refusing this text; in the next
  // one the address is valid and 99999 exceeds 65535.
  publish("Nome", ownVersion(), 4, "relay.example.com:" + std::to_string(allocation.endpoint.port));
  publish("Porta", ownVersion(), 4, allocation.endpoint.address + ":99999");
  publish("Ninguem", ownVersion(), 4, "127.0.0.1:9");
  publish("Relay", ownVersion(), 4, node);
  browser.signIn();
  browser.enterMenu();
  browser.listFirstPage();
  // Five lobbies at two a page need two pages after the first.
  for (int page = 0; page < 2; ++page) {
    browser.browser->Continue(0);
    ASSERT_TRUE(browser.runUntil([&] { return !browser.browser->refreshing; }));
  }
  // Looks the row up afresh on each call. A missing row gives a text that equals no expected one,
  // so it fails the comparison instead of passing unnoticed.
  auto ping = [&](const std::string& name) {
    for (ServerPanelManager* row : browser.rows())
      if (row->lobby.name == name) return row->gameObject().getComponent<LobbyPing>()->label->text;
    return std::string("no row");
  };
  // Only these two rows have a usable address to measure. The limit is high because the round trip
  // takes wall time: 4000 frames last at least 4 s with the sleep in frame().
  ASSERT_TRUE(browser.runUntil([&] { return ping("Relay").ends_with(" ms") && ping("Ninguem") != kPingMeasuring; },
                               4000));
  EXPECT_EQ(ping("Sem relay"), kPingUnknown);
  EXPECT_EQ(ping("Nome"), kPingUnknown) << "names are not looked up";
  EXPECT_EQ(ping("Porta"), kPingUnknown);
  EXPECT_EQ(ping("Ninguem"), kPingUnknown) << "nothing answered at that address";
}

struct HostCase {
  const char* typed;  // the input's text; its label adds the end marker
  bool accepted;
};

class HostForm : public ::testing::TestWithParam<HostCase> {};

TEST_P(HostForm, AnAcceptedNameHostsWithTheChosenCountAndARefusedOneShowsTheWarning) {
  // No services run here and nobody signs in: the form only checks the name, writes preferences
  // and asks for the play scene.
  MenuPlayer player("http://127.0.0.1:9");
  player.enterMenu();
  player.typedName->text = std::string(GetParam().typed) + std::string(kInputEndMarker);
  player.playerAmount->text = "3";
  // Copied now, because the text object belongs to the menu, which an accepted name leaves before
  // the comparison below.
  const std::string label = player.typedName->text;
  player.browser->Host();
  // Checked before the next frame, while the menu and its warning object still exist.
  EXPECT_EQ(player.browser->warning->activeSelf(), !GetParam().accepted);
  player.frame();  // an accepted name leaves the menu here
  PreferenceStore& prefs = prefsOf(*player.game);
  EXPECT_EQ(player.playLoads, GetParam().accepted ? 1 : 0);
  if (!GetParam().accepted) return;
  EXPECT_EQ(read(prefs, kMode), kModeRelayHost);
  EXPECT_EQ(read(prefs, kLobbyName), label) << "the whole label, end marker included";
  EXPECT_EQ(read(prefs, kLobbyMaxPlayers), 3);
}

// The marker counts towards the length: twelve letters make 13 code units, one over the limit of
// 12, while a single letter makes two and is enough.
INSTANTIATE_TEST_SUITE_P(LobbyBrowser, HostForm,
                         ::testing::Values(HostCase{"Moto_1", true}, HostCase{"x", true},
                                           HostCase{"moto 1", false}, HostCase{"", false},
                                           HostCase{"motoção", false}, HostCase{"abcdefghijkl", false}));

}  // namespace
}  // namespace rl::test
