// The game's service clients against a real `rodalivre-services all` process.
#include <gtest/gtest.h>

#include <thread>

#include "engine/services/lobby_client.h"
#include "engine/services/service_error.h"
#include "engine/services/services_endpoint.h"
#include "engine/services/signin_client.h"
#include "tests/server/service_process.h"

namespace rl::services {
namespace {

/// One player of the game: its main-thread queue, its HTTP worker, its clients.
struct GamePlayer {
  // The order of the members matters: each is built from those above it, and destruction runs in
  // reverse, so the clients go before the HTTP worker and the worker before the queue it refers
  // to.
  TaskQueue tasks;
  ServiceHttp http{tasks};
  SigninClient signin;
  LobbyClient lobby;
  explicit GamePlayer(const std::string& url) : signin(http, url), lobby(http, signin, url) {}

  /// Drains the main-thread queue until the future completes (10 s at most).
  template <class T>
  Future<T> await(Future<T> future) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The results arrive through the queue, so a loop that only slept would never see the future
    // complete.
    while (!future.ready() && std::chrono::steady_clock::now() < deadline) {
      tasks.drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(future.ready()) << "no answer within 10 s";
    return future;
  }
  // Returns the error's message, or "(succeeded)" so that a search for the expected text fails
  // readably. An exception of another type than ServiceError passes through to the test.
  template <class T>
  std::string failure(Future<T> future) {
    await(future);
    if (!future.failed()) return "(succeeded)";
    try {
      std::rethrow_exception(future.error());
    } catch (const ServiceError& e) {
      return e.what();
    }
  }
};

// The folder is declared first because the service's arguments name files in it; it is also
// removed last, after the process has stopped.
struct ServicesFixture : ::testing::Test {
  test::TempDir dir;
  test::ServiceProcess services{{"all", "--key-file", dir.path("k"), "--store", dir.path("l.sqlite"),
                                 "--access-token-seconds", "30"}};
};

LobbyQueryOptions listing() {
  LobbyQueryOptions q;
  // A lobby with no free slot still matches, since 0 > -1, so the filter does not hide full ones.
  q.filters = {{LobbyField::AvailableSlots, LobbyCompare::Gt, "-1"}};
  q.newestFirst = true;
  return q;
}

TEST_F(ServicesFixture, HostBrowserAndLateJoinerThroughTheGameClients) {
  ASSERT_TRUE(services.running());
  GamePlayer host(services.url()), browser(services.url()), late(services.url());
  for (GamePlayer* p : {&host, &browser, &late}) {
    EXPECT_FALSE(p->signin.isSignedIn());
    ASSERT_FALSE(p->await(p->signin.signInAnonymously()).failed());
    EXPECT_TRUE(p->signin.isSignedIn());
  }

  CreateLobbyOptions options;
  // One value for each visibility: the query below must show VERSION to an outsider and hide
  // START_KEY, which the host and later the joined browser can read.
  options.data = {{"START_KEY", "JOINCODE", DataVisibility::Member}, {"VERSION", "0.1.0", DataVisibility::Public}};
  const auto created = host.await(host.lobby.create("Sala", 2, options));
  ASSERT_FALSE(created.failed());
  const LobbyRecord lobby = created.get();
  EXPECT_EQ(lobby.hostId, host.signin.playerId());
  ASSERT_NE(lobby.dataValue("START_KEY"), nullptr);

  // The result completes on the thread that drains the queue: the game's main thread.
  std::thread::id completedOn;
  const auto page = browser.lobby.query(listing());
  // The callback is attached before the queue is drained, so it records the thread on which the
  // result is delivered.
  page.then([&](const auto&) { completedOn = std::this_thread::get_id(); });
  browser.await(page);
  EXPECT_EQ(completedOn, std::this_thread::get_id());
  ASSERT_FALSE(page.failed());
  ASSERT_EQ(page.get().results.size(), 1u);
  const LobbyRecord& row = page.get().results[0];
  ASSERT_NE(row.dataValue("VERSION"), nullptr);
  EXPECT_EQ(*row.dataValue("VERSION"), "0.1.0");
  // A hidden value is absent from the row, so the lookup gives null and not an empty string.
  EXPECT_EQ(row.dataValue("START_KEY"), nullptr);
  EXPECT_FALSE(page.get().continuationToken.empty());

  // Joining makes the browser a member, and the record returned by the join already contains the
  // value missing from its query.
  const auto joined = browser.await(browser.lobby.join(lobby.id));
  ASSERT_FALSE(joined.failed());
  EXPECT_EQ(*joined.get().dataValue("START_KEY"), "JOINCODE");
  EXPECT_EQ(browser.await(browser.lobby.joinedLobbies()).get(), std::vector<std::string>{lobby.id});

  // The lobby was created for two players, and the host and the browser fill it, so the third is
  // refused.
  EXPECT_NE(late.failure(late.lobby.join(lobby.id)).find("lobby is full"), std::string::npos);
  EXPECT_FALSE(host.await(host.lobby.heartbeat(lobby.id)).failed());
  EXPECT_FALSE(browser.await(browser.lobby.removePlayer(lobby.id, browser.signin.playerId())).failed());
  EXPECT_FALSE(host.await(host.lobby.deleteLobby(lobby.id)).failed());
  // The same call again, now on a deleted lobby: it must still fail, and the message must name the
  // operation.
  EXPECT_NE(late.failure(late.lobby.join(lobby.id)).find("join"), std::string::npos);
  EXPECT_TRUE(browser.await(browser.lobby.query(listing())).get().results.empty());
}

TEST_F(ServicesFixture, AShortLivedTokenIsRefreshedBeforeUse) {
  // Tokens here live 30 s, inside the client's one-minute margin: every call refreshes first.
  GamePlayer host(services.url());
  ASSERT_FALSE(host.await(host.signin.signInAnonymously()).failed());
  // A refresh must renew the token of the same player. Signing in anew would also let the queries
  // succeed but could change the id, which is why it is compared at the end.
  const std::string id = host.signin.playerId();
  for (int i = 0; i < 3; ++i) ASSERT_FALSE(host.await(host.lobby.query(listing())).failed());
  EXPECT_EQ(host.signin.playerId(), id);
}

TEST(ServicesClient, FailuresSayWhyWithoutAServiceOrASignIn) {
  // Nothing is expected to listen on port 1, so a connection there is refused.
  GamePlayer nobody("http://127.0.0.1:1");
  // Without a sign-in the lobby call reports that reason and not the unreachable address; only the
  // sign-in below gets as far as the connection error.
  EXPECT_NE(nobody.failure(nobody.lobby.query(listing())).find("not signed in"), std::string::npos);
  const auto signin = nobody.await(nobody.signin.signInAnonymously());
  ASSERT_TRUE(signin.failed());
  try {
    std::rethrow_exception(signin.error());
  } catch (const ServiceError& e) {
    EXPECT_TRUE(e.unreachable());
    EXPECT_NE(std::string(e.what()).find("127.0.0.1:1"), std::string::npos);
  }
  EXPECT_FALSE(nobody.signin.isSignedIn());
}

TEST(ServicesEndpoint, OneBaseAddressServesEveryService) {
  // The trailing slash is dropped, so that a path starting with "/" can be appended without
  // doubling it.
  const ServicesEndpoint e = ServicesEndpoint::at("http://10.0.0.2:7780/");
  EXPECT_EQ(e.lobbyUrl, "http://10.0.0.2:7780");
  EXPECT_EQ(e.signinUrl, e.lobbyUrl);
  // A slash, question mark or space inside an id is percent-encoded, so it cannot split the path
  // or start a query string.
  EXPECT_EQ(pathSegment("a/b?c d"), "a%2Fb%3Fc%20d");
}

}  // namespace
}  // namespace rl::services
