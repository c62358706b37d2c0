// What the sign-in and lobby services refuse, as tables of hostile requests
// against a real `rodalivre-services all` process.
#include <gtest/gtest.h>

#include "server/auth/access_token.h"
#include "tests/server/lobby_api.h"
#include "tests/server/service_process.h"

namespace rl::test {
namespace {

const std::string kSeed(64, '7');

struct Services {
  TempDir dir;
  ServiceProcess all;
  explicit Services(std::vector<std::string> extra = {}) : all(args(std::move(extra), dir)) {}
  static std::vector<std::string> args(std::vector<std::string> extra, const TempDir& dir) {
    std::vector<std::string> a{"all", "--key-seed", kSeed, "--store", dir.path("lobbies.sqlite"),
                               "--max-body-bytes", "4096", "--max-name-bytes", "20", "--max-data-value-bytes", "64",
                               "--max-data-entries", "3", "--max-lobbies-per-player", "2",
                               "--max-players-per-lobby", "10"};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  }
  Player player() const { return Player(all.url(), all.url()); }
  /// A player whose token the test signs itself, with the services' key or another.
  Player minted(const std::string& playerId, std::vector<std::string> audiences, int64_t lifetime,
                int64_t issuedAgo = 0, const std::string& seed = kSeed) const {
    const auth::TokenIssuer issuer(auth::SigningKey::fromSeedHex(seed),
                                   [issuedAgo] { return auth::systemUnixSeconds() - issuedAgo; });
    return Player(all.url(), playerId, issuer.issue(playerId, audiences, std::chrono::seconds(lifetime)));
  }
};

TEST(LobbySecurity, EveryLobbyRouteRefusesABadToken) {
  Services s;
  ASSERT_TRUE(s.all.running());
  const Player host = s.player();
  const std::string id = host.create("alvo", 4).body["id"];
  struct Token {
    const char* what;
    Player player;
  };
  const Token tokens[] = {
      {"missing", Player(s.all.url(), "x", "")},
      {"garbage", Player(s.all.url(), "x", "not-a-token")},
      {"expired", s.minted(host.id(), {"lobby"}, 60, /*issuedAgo=*/120)},
      {"forged with another key", s.minted(host.id(), {"lobby"}, 3600, 0, std::string(64, '1'))},
      {"for another service", s.minted(host.id(), {"relay"}, 3600)},
      {"a refresh token", s.minted(host.id(), {"signin"}, 3600)},
  };
  struct Route {
    const char* method;
    std::string path;
    Json body;
  };
  const Route routes[] = {
      {"POST", "/v1/lobbies", {{"name", "x"}, {"maxPlayers", 2}}},
      {"POST", "/v1/lobbies/query", listingQuery()},
      {"GET", "/v1/lobbies/" + id, nullptr},
      {"PATCH", "/v1/lobbies/" + id, {{"name", "hacked"}}},
      {"DELETE", "/v1/lobbies/" + id, nullptr},
      {"POST", "/v1/lobbies/" + id + "/join", Json::object()},
      {"POST", "/v1/lobbies/" + id + "/heartbeat", Json::object()},
      {"DELETE", "/v1/lobbies/" + id + "/players/" + host.id(), nullptr},
      {"GET", "/v1/players/me/lobbies", nullptr},
  };
  for (const Token& t : tokens)
    for (const Route& r : routes) {
      const ApiReply reply = t.player.call(r.method, r.path, r.body);
      EXPECT_EQ(reply.status, 401) << t.what << ": " << r.method << ' ' << r.path;
      EXPECT_FALSE(reply.error().empty());
    }
  // Nothing of that reached the lobby.
  const ApiReply after = host.call("GET", "/v1/lobbies/" + id);
  EXPECT_EQ(after.body["name"], "alvo");
  EXPECT_EQ(after.body["players"].size(), 1u);
}

TEST(LobbySecurity, ARefreshTokenIsTheOnlyWayToRefreshAndKeepsThePlayer) {
  Services s;
  const HttpReply first = httpRequest("POST", s.all.url() + "/v1/signin/anonymous", "{}");
  const Json tokens = Json::parse(first.body);
  const auto refresh = [&](const Json& token) {
    return httpRequest("POST", s.all.url() + "/v1/signin/refresh", Json{{"refreshToken", token}}.dump());
  };
  const HttpReply refreshed = refresh(tokens["refreshToken"]);
  ASSERT_EQ(refreshed.status, 200);
  EXPECT_EQ(Json::parse(refreshed.body)["playerId"], tokens["playerId"]);
  EXPECT_EQ(refresh(tokens["accessToken"]).status, 401);  // an access token refreshes nothing
  EXPECT_EQ(refresh("v1.forged.token").status, 401);
  EXPECT_EQ(httpRequest("POST", s.all.url() + "/v1/signin/refresh", "{}").status, 400);
}

TEST(LobbySecurity, AnotherPlayersLobbyCannotBeChangedDeletedKeptAliveOrEmptied) {
  Services s;
  const Player host = s.player();
  const Player guest = s.player();
  const Player intruder = s.player();
  const std::string id = host.create("sala", 4, Json::array({{{"key", "START_KEY"}, {"value", "SECRET"}, {"visibility", "member"}}})).body["id"];
  ASSERT_EQ(guest.join(id).status, 200);
  struct Case {
    const char* what;
    const Player* by;
    const char* method;
    std::string path;
    Json body;
  };
  const Case cases[] = {
      {"outsider deletes", &intruder, "DELETE", "/v1/lobbies/" + id, nullptr},
      {"member deletes", &guest, "DELETE", "/v1/lobbies/" + id, nullptr},
      {"member heartbeats", &guest, "POST", "/v1/lobbies/" + id + "/heartbeat", Json::object()},
      {"outsider heartbeats", &intruder, "POST", "/v1/lobbies/" + id + "/heartbeat", Json::object()},
      {"member changes", &guest, "PATCH", "/v1/lobbies/" + id, {{"name", "minha"}}},
      {"outsider removes the host", &intruder, "DELETE", "/v1/lobbies/" + id + "/players/" + host.id(), nullptr},
      {"member removes the host", &guest, "DELETE", "/v1/lobbies/" + id + "/players/" + host.id(), nullptr},
      {"outsider removes a member", &intruder, "DELETE", "/v1/lobbies/" + id + "/players/" + guest.id(), nullptr},
      {"outsider reads member data", &intruder, "GET", "/v1/lobbies/" + id, nullptr},
  };
  for (const Case& c : cases) {
    const ApiReply reply = c.by->call(c.method, c.path, c.body);
    EXPECT_EQ(reply.status, 403) << c.what << ": " << reply.body;
    EXPECT_EQ(reply.body.dump().find("SECRET"), std::string::npos) << c.what;
  }
  const ApiReply after = host.call("GET", "/v1/lobbies/" + id);
  EXPECT_EQ(after.body["name"], "sala");
  EXPECT_EQ(after.body["players"].size(), 2u);
  // Member data never travels in query results, whoever asks.
  for (const Player* p : {&host, &guest, &intruder})
    EXPECT_EQ(p->query(listingQuery()).body.dump().find("SECRET"), std::string::npos);
  // A member may leave by itself.
  EXPECT_EQ(guest.call("DELETE", "/v1/lobbies/" + id + "/players/" + guest.id()).status, 204);
}

TEST(LobbySecurity, OversizedBodiesStringsAndCountsAreRefused) {
  Services s;
  const Player p = s.player();
  auto entries = [](int n, size_t valueBytes) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) list.push_back({{"key", "K" + std::to_string(i)}, {"value", std::string(valueBytes, 'v')}});
    return list;
  };
  struct Case {
    const char* what;
    Json body;
    long status;
  };
  const Case cases[] = {
      {"body beyond the limit", {{"name", "x"}, {"maxPlayers", 2}, {"pad", std::string(5000, 'p')}}, 413},
      {"name too long", {{"name", std::string(21, 'n')}, {"maxPlayers", 2}}, 400},
      {"empty name", {{"name", ""}, {"maxPlayers", 2}}, 400},
      {"control character in the name", {{"name", "a\nb"}, {"maxPlayers", 2}}, 400},
      {"name not a string", {{"name", 12}, {"maxPlayers", 2}}, 400},
      {"too many players", {{"name", "x"}, {"maxPlayers", 11}}, 400},
      {"no players", {{"name", "x"}, {"maxPlayers", 0}}, 400},
      {"players as a float", {{"name", "x"}, {"maxPlayers", 2.5}}, 400},
      {"too many data entries", {{"name", "x"}, {"maxPlayers", 2}, {"data", entries(4, 1)}}, 400},
      {"data value too long", {{"name", "x"}, {"maxPlayers", 2}, {"data", entries(1, 65)}}, 400},
      {"data key with a space", {{"name", "x"}, {"maxPlayers", 2}, {"data", Json::array({{{"key", "A B"}, {"value", "1"}}})}}, 400},
      {"bad visibility", {{"name", "x"}, {"maxPlayers", 2}, {"data", Json::array({{{"key", "A"}, {"value", "1"}, {"visibility", "secret"}}})}}, 400},
      {"a key twice", {{"name", "x"}, {"maxPlayers", 2}, {"data", Json::array({{{"key", "A"}, {"value", "1"}}, {{"key", "A"}, {"value", "2"}}})}}, 400},
      {"at the limits", {{"name", std::string(20, 'n')}, {"maxPlayers", 10}, {"data", entries(3, 64)}}, 201},
  };
  for (const Case& c : cases) EXPECT_EQ(p.call("POST", "/v1/lobbies", c.body).status, c.status) << c.what;

  // Lobbies per player: one was created above, a second is allowed, a third is not.
  EXPECT_EQ(p.create("second", 2).status, 201);
  const ApiReply third = p.create("third", 2);
  EXPECT_EQ(third.status, 409);
  // Adding entries beyond the bound through a change is refused too.
  const std::string id = p.call("GET", "/v1/players/me/lobbies").body["lobbies"][0];
  EXPECT_EQ(p.call("PATCH", "/v1/lobbies/" + id, {{"data", entries(4, 1)}}).status, 400);

  struct QueryCase {
    const char* what;
    Json body;
  };
  const QueryCase queries[] = {
      {"unknown field", {{"filters", Json::array({{{"field", "name"}, {"op", "eq"}, {"value", 1}}})}}},
      {"unknown op", {{"filters", Json::array({{{"field", "availableSlots"}, {"op", "like"}, {"value", 1}}})}}},
      {"value not a number", {{"filters", Json::array({{{"field", "availableSlots"}, {"op", "gt"}, {"value", "x"}}})}}},
      {"too many filters", {{"filters", Json(std::vector<Json>(9, {{"field", "players"}, {"op", "ge"}, {"value", 0}}))}}},
      {"page too large", {{"count", 101}}},
      {"unknown order", {{"order", "name"}}},
      {"altered continuation token", {{"continuationToken", "c1.MTAwOmFiYw.AAAA"}}},
  };
  for (const QueryCase& q : queries) EXPECT_EQ(p.query(q.body).status, 400) << q.what;
}

TEST(LobbySecurity, AContinuationTokenWorksOnlyForItsOwnQuery) {
  Services s;
  const Player p = s.player();
  ASSERT_EQ(p.create("a", 2).status, 201);
  ASSERT_EQ(p.create("b", 2).status, 201);
  Json first = listingQuery();
  first["count"] = 1;
  const Json token = p.query(first).body["continuationToken"];
  ASSERT_TRUE(token.is_string());
  Json next = listingQuery(token);
  next["count"] = 1;
  EXPECT_EQ(p.query(next).status, 200);
  Json otherOrder = next;
  otherOrder["order"] = "created-asc";
  EXPECT_EQ(p.query(otherOrder).status, 400);
  Json otherFilter = next;
  otherFilter["filters"][0]["value"] = "0";
  EXPECT_EQ(p.query(otherFilter).status, 400);
  std::string altered = token.get<std::string>();
  altered[5] = altered[5] == 'A' ? 'B' : 'A';
  EXPECT_EQ(p.query(listingQuery(altered)).status, 400);
}

TEST(LobbySecurity, BurstsFromOnePlayerOrAddressGetTooManyRequestsWithRetryAfter) {
  Services s({"--player-burst", "5", "--player-rate", "0.2", "--signin-burst", "3", "--signin-rate", "0.1"});
  const Player p = s.player();
  long last = 0;
  ApiReply reply;
  for (int i = 0; i < 6 && last != 429; ++i) {
    reply = p.query(listingQuery());
    last = reply.status;
  }
  EXPECT_EQ(last, 429);
  ASSERT_TRUE(reply.headers.count("retry-after"));
  EXPECT_GE(std::stoi(reply.headers.at("retry-after")), 1);
  // Another player is not held back by the first one's burst.
  EXPECT_EQ(s.minted("other", {"lobby"}, 60).query(listingQuery()).status, 200);
  // Sign-ins are limited by address: two more after the first, then 429.
  long signin = 0;
  for (int i = 0; i < 3; ++i) signin = httpRequest("POST", s.all.url() + "/v1/signin/anonymous", "{}").status;
  EXPECT_EQ(signin, 429);
}

}  // namespace
}  // namespace rl::test
