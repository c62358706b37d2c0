// The sign-in and lobby services as real processes on loopback, used the way
// the game's hosts, browsers and clients use them.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "tests/server/lobby_api.h"
#include "tests/server/service_process.h"
#include "tests/server/throwaway_postgres.h"

namespace rl::test {
namespace {

/// A sign-in process and a lobby process that trust the same key file.
struct TwoServices {
  // Declared first so that it is made before the processes that use its files and removed after
  // they are gone.
  TempDir dir;
  ServiceProcess signin{{"signin", "--key-file", dir.path("signing.key")}};
  ServiceProcess lobby;
  explicit TwoServices(std::vector<std::string> lobbyArgs = {})
      : lobby(withDefaults(std::move(lobbyArgs), dir)) {}
  // The defaults go in front because the "lobby" command has to be the first argument; a test's
  // own options follow them.
  static std::vector<std::string> withDefaults(std::vector<std::string> args, const TempDir& dir) {
    args.insert(args.begin(), {"lobby", "--key-file", dir.path("signing.key"), "--store", dir.path("lobbies.sqlite")});
    return args;
  }
  // Signs in anew on each call, so two calls give two different players.
  Player player() const { return Player(signin.url(), lobby.url()); }
};

Json gameLobbyData(const std::string& joinCode) {
  return Json::array({{{"key", "START_KEY"}, {"value", joinCode}, {"visibility", "member"}},
                      {{"key", "VERSION"}, {"value", "0.1.0"}, {"visibility", "public"}}});
}

// The result points into `results`, so that JSON must outlive it. A temporary will do only where
// the pointer is compared with null in the same expression.
const Json* findLobby(const Json& results, const std::string& id) {
  for (const Json& lobby : results)
    if (lobby["id"] == id) return &lobby;
  return nullptr;
}

// Follows one lobby from creation to deletion. The metrics at the end count the requests made on
// the way, so an added join, query or create changes the expected numbers.
TEST(LobbyEndToEnd, HostListsFindsJoinsRefusesWhenFullAndDeletes) {
  TwoServices services;
  ASSERT_TRUE(services.signin.running() && services.lobby.running());
  const Player host = services.player();
  const Player second = services.player();
  const Player third = services.player();
  EXPECT_NE(host.id(), second.id());

  // The host takes one of the two places, so a single join fills the lobby.
  const ApiReply created = host.create("Sala1", 2, gameLobbyData("RELAY-CODE-1"));
  ASSERT_EQ(created.status, 201) << created.body;
  const std::string id = created.body["id"];
  EXPECT_EQ(created.body["hostId"], host.id());

  // The second player's browser finds it with its version and without the join code.
  const ApiReply listed = second.query(listingQuery());
  ASSERT_EQ(listed.status, 200);
  const Json* row = findLobby(listed.body["results"], id);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(dataValue(*row, "VERSION"), "0.1.0");
  // dataValue gives "" for an entry that is absent, so this alone would not notice the code under
  // another key; the search through the whole reply below does.
  EXPECT_EQ(dataValue(*row, "START_KEY"), "");
  EXPECT_EQ(listed.body.dump().find("RELAY-CODE-1"), std::string::npos);
  EXPECT_EQ((*row)["players"].size(), 1u);
  EXPECT_EQ((*row)["maxPlayers"], 2);

  // Joining shows the member data.
  const ApiReply joined = second.join(id);
  ASSERT_EQ(joined.status, 200) << joined.body;
  EXPECT_EQ(dataValue(joined.body, "START_KEY"), "RELAY-CODE-1");
  EXPECT_EQ(second.call("GET", "/v1/players/me/lobbies").body["lobbies"], Json::array({id}));

  // A third player finds a full lobby.
  const ApiReply refused = third.join(id);
  EXPECT_EQ(refused.status, 409);
  EXPECT_NE(refused.error().find("lobby is full"), std::string::npos) << refused.error();

  // The host removes the second player, who can no longer read the member data.
  EXPECT_EQ(host.call("DELETE", "/v1/lobbies/" + id + "/players/" + second.id()).status, 204);
  // 403 and not 404: the lobby still exists, but the second player is no longer a member.
  const ApiReply afterRemoval = second.call("GET", "/v1/lobbies/" + id);
  EXPECT_EQ(afterRemoval.status, 403);
  EXPECT_EQ(afterRemoval.body.dump().find("RELAY-CODE-1"), std::string::npos);

  // The host deletes the lobby: it leaves the listing, and joining it fails with "join".
  EXPECT_EQ(host.call("DELETE", "/v1/lobbies/" + id).status, 204);
  EXPECT_EQ(findLobby(second.query(listingQuery()).body["results"], id), nullptr);
  const ApiReply gone = third.join(id);
  EXPECT_EQ(gone.status, 404);
  EXPECT_NE(gone.error().find("join"), std::string::npos);

  // Operations endpoints: alive, ready, and counting what happened by route and status.
  EXPECT_EQ(httpRequest("GET", services.lobby.url() + "/healthz").status, 200);
  EXPECT_EQ(httpRequest("GET", services.lobby.url() + "/readyz").status, 200);
  // The 409 is the third player's join while the lobby was full, the 404 his join after the
  // deletion. The two queries are the listings before and after, and both gauges are back at 0
  // because the only lobby is gone.
  const std::string metrics = httpRequest("GET", services.lobby.url() + "/metrics").body;
  for (const char* line : {R"(rl_http_requests_total{route="/v1/lobbies/{id}/join",method="POST",status="409"} 1)",
                           R"(rl_http_requests_total{route="/v1/lobbies/{id}/join",method="POST",status="404"} 1)",
                           R"(rl_lobby_events_total{event="created"} 1)", "rl_lobbies 0", "rl_lobby_players 0",
                           R"(rl_http_request_duration_seconds_count{route="/v1/lobbies/query"} 2)"})
    EXPECT_NE(metrics.find(line), std::string::npos) << line;

  EXPECT_EQ(services.lobby.terminate(), 0);  // SIGTERM ends the process cleanly
}

TEST(LobbyEndToEnd, PagingThroughLobbiesWhileOthersComeAndGoHasNoDuplicateOrGap) {
  // One host creates over 250 lobbies and all requests come from one address, so the limits per
  // player and per address are raised out of the way.
  TwoServices services({"--max-lobbies-per-player", "1000", "--player-burst", "10000", "--address-burst", "10000"});
  ASSERT_TRUE(services.lobby.running());
  const Player host = services.player();
  const Player browser = services.player();
  std::vector<std::string> initial;
  for (int i = 0; i < 250; ++i) {
    const ApiReply r = host.create("L" + std::to_string(i), 4, gameLobbyData("C"));
    ASSERT_EQ(r.status, 201);
    initial.push_back(r.body["id"]);
  }
  std::set<std::string> seen, deleted;
  Json token = nullptr;
  // At 20 a page the 250 lobbies need at most 13 pages, so an empty page ends the loop long before
  // 100; the bound only keeps a faulty listing from running forever.
  for (int page = 0; page < 100; ++page) {
    Json request = listingQuery(token);
    request["count"] = 20;
    const ApiReply reply = browser.query(request);
    ASSERT_EQ(reply.status, 200) << reply.body;
    if (reply.body["results"].empty()) break;
    for (const Json& lobby : reply.body["results"])
      EXPECT_TRUE(seen.insert(lobby["id"].get<std::string>()).second) << "repeated " << lobby["id"];
    token = reply.body["continuationToken"];
    // Between pages: two new lobbies, two old ones deleted (some already listed, some not yet).
    for (int k = 0; k < 2; ++k) ASSERT_EQ(host.create("new", 4).status, 201);
    for (int k = 0; k < 2; ++k) {
      // The steps spread the deletions over the list. The listing runs from index 249 down: page 0
      // deletes 0 and 101, which are still to come, and page 6 deletes 222, long listed, and 73,
      // not yet reached.
      const std::string& victim = initial[(page * 37 + k * 101) % initial.size()];
      // An index can come up twice; the second deletion does not answer 204 and is not counted.
      if (host.call("DELETE", "/v1/lobbies/" + victim).status == 204) deleted.insert(victim);
    }
  }
  int survivors = 0;
  for (const std::string& id : initial) {
    // Whether a deleted lobby was seen depends on when it went, so only the ones that stayed prove
    // a gap.
    if (deleted.count(id)) continue;
    ++survivors;
    EXPECT_TRUE(seen.count(id)) << "gap: " << id;
  }
  // Two deletions on each of 13 pages leave at least 224. The check makes sure that the loop above
  // really had lobbies to compare.
  EXPECT_GT(survivors, 200);
}

// With these options a lobby is listed for 1 s after its last sign of life and deleted after 2 s,
// by a sweep that runs each second.
TEST(LobbyEndToEnd, ASilentLobbyLeavesTheListingThenTheStore) {
  TwoServices services({"--listed-for-seconds", "1", "--deleted-after-seconds", "2", "--sweep-seconds", "1"});
  ASSERT_TRUE(services.lobby.running());
  const Player host = services.player();
  const Player kept = services.player();
  const std::string silent = host.create("quiet", 4).body["id"];
  const std::string beating = kept.create("alive", 4).body["id"];
  // The silent lobby's own host does the asking, so the test also shows that listing is no
  // heartbeat.
  auto listed = [&](const std::string& id) { return findLobby(host.query(listingQuery()).body["results"], id) != nullptr; };
  EXPECT_TRUE(listed(silent));
  // Heartbeats keep one listed; the other goes quiet.
  for (int i = 0; i < 6; ++i) {
    // 600 ms stays below the 1 s limit, so the beating lobby never drops out between two beats.
    // Six rounds make 3.6 s, past the 2 s for deletion plus up to 1 s until the next sweep.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_EQ(kept.call("POST", "/v1/lobbies/" + beating + "/heartbeat", Json::object()).status, 204);
    if (i == 1) EXPECT_FALSE(listed(silent)) << "listed after 1.2 s of silence";
  }
  EXPECT_TRUE(listed(beating));
  EXPECT_EQ(host.call("GET", "/v1/lobbies/" + silent).status, 404) << "still stored after 3.6 s of silence";
  EXPECT_TRUE(host.call("GET", "/v1/players/me/lobbies").body["lobbies"].empty());
}

// Leaving uses the same request as removing a player, with the caller's own id. When that id is
// the host's, the lobby goes with him, and so does the guest's membership.
TEST(LobbyEndToEnd, AHostLeavingDeletesItsLobby) {
  TwoServices services;
  const Player host = services.player();
  const Player guest = services.player();
  const std::string id = host.create("x", 4).body["id"];
  ASSERT_EQ(guest.join(id).status, 200);
  EXPECT_EQ(host.call("DELETE", "/v1/lobbies/" + id + "/players/" + host.id()).status, 204);
  EXPECT_EQ(guest.call("GET", "/v1/lobbies/" + id).status, 404);
  EXPECT_TRUE(guest.call("GET", "/v1/players/me/lobbies").body["lobbies"].empty());
}

TEST(LobbyEndToEnd, TwoLobbyInstancesOnOnePostgresStoreServeTheSameLobbies) {
  std::string whyNot;
  ThrowawayPostgres* pg = sharedPostgres(whyNot);
  // Skips only where PostgreSQL is not installed. An installed one that does not start fails the
  // test at the next line, so a broken setup cannot pass for a skipped one.
  if (!pg && !postgresInstalled()) GTEST_SKIP() << "PostgreSQL store not tested: " << whyNot;
  ASSERT_NE(pg, nullptr) << "PostgreSQL is installed but did not start: " << whyNot;
  TempDir dir;
  const std::string key = dir.path("signing.key");
  ServiceProcess signin({"signin", "--key-file", key});
  ServiceProcess first({"lobby", "--key-file", key, "--store", pg->url()});
  ServiceProcess second({"lobby", "--key-file", key, "--store", pg->url()});
  ASSERT_TRUE(signin.running() && first.running() && second.running());
  EXPECT_EQ(httpRequest("GET", second.url() + "/readyz").status, 200);

  // The players are split over the two instances, yet all sign in at one service; both instances
  // accept its tokens because they share the key file.
  const Player host(signin.url(), first.url());
  const Player browser(signin.url(), second.url());
  const Player late(signin.url(), first.url());
  const std::string id = host.create("compartilhada", 2, gameLobbyData("CODE")).body["id"];
  // Created second, so it is the newest and fills the first page of one; the lobby in `id` is left
  // for the second page.
  ASSERT_EQ(host.create("outra", 2).status, 201);

  // A page from one instance continues on the other: both derive the same token key.
  Json request = listingQuery();
  request["count"] = 1;
  const ApiReply page = browser.query(request);
  ASSERT_EQ(page.body["results"].size(), 1u);
  // The same player and token, now speaking to the first instance, which did not issue the
  // continuation token it is about to get.
  const Player browserOnFirst(first.url(), browser.id(), browser.token());
  Json next = listingQuery(page.body["continuationToken"]);
  next["count"] = 1;
  const ApiReply rest = browserOnFirst.query(next);
  ASSERT_EQ(rest.status, 200);
  ASSERT_EQ(rest.body["results"].size(), 1u);
  EXPECT_EQ(rest.body["results"][0]["id"], id);

  // A join through one instance fills the lobby for the other.
  EXPECT_EQ(dataValue(browser.join(id).body, "START_KEY"), "CODE");
  // The host and the browser fill both places. The first instance refuses although the join went
  // through the second, so it must go by the shared store and not by a count of its own.
  EXPECT_NE(late.join(id).error().find("lobby is full"), std::string::npos);
  EXPECT_EQ(host.call("DELETE", "/v1/lobbies/" + id).status, 204);
  EXPECT_EQ(browser.call("GET", "/v1/lobbies/" + id).status, 404);
}

TEST(LobbyEndToEnd, APostgresOutageMakesTheServiceUnreadyUntilTheStoreIsBack) {
  std::string whyNot;
  // A server of its own and not the shared one, because this test stops it and would break other
  // tests that use it.
  std::unique_ptr<ThrowawayPostgres> pg = ThrowawayPostgres::start(whyNot);
  if (!pg && !postgresInstalled()) GTEST_SKIP() << "PostgreSQL not available: " << whyNot;
  ASSERT_NE(pg, nullptr) << "PostgreSQL is installed but did not start: " << whyNot;
  TempDir dir;
  // The "all" command serves sign-in and lobby from one process, so the player below gets the same
  // address for both.
  ServiceProcess services({"all", "--key-file", dir.path("k"), "--store", pg->url()});
  const Player host(services.url(), services.url());
  const std::string id = host.create("sobrevive", 4).body["id"];
  auto ready = [&] { return httpRequest("GET", services.url() + "/readyz").status; };

  pg->halt();
  // Readiness answers 503 while the store is away, whereas an ordinary request that needs the
  // store fails with 500.
  EXPECT_EQ(ready(), 503);
  const ApiReply during = host.query(listingQuery());
  EXPECT_EQ(during.status, 500);
  EXPECT_EQ(during.error(), "internal error");  // nothing of the store's own message leaks

  ASSERT_TRUE(pg->serve());
  // The pool's connections all broke; each is replaced the first time it is used again,
  // and the request that found it broken is answered anyway.
  EXPECT_EQ(ready(), 200);
  // Several queries in a row give other broken connections still waiting in the pool a chance to
  // be picked.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(host.query(listingQuery()).status, 200) << i;
  // The lobby made before the outage is still there, so the stop and restart kept the stored data.
  EXPECT_EQ(host.call("GET", "/v1/lobbies/" + id).status, 200);
}

}  // namespace
}  // namespace rl::test
