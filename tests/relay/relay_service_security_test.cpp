// What the relay service's routes refuse, as tables of hostile requests
// against a real `rodalivre-services relay` process.
#include <gtest/gtest.h>

#include "server/auth/access_token.h"
#include "tests/server/lobby_api.h"
#include "tests/server/service_process.h"

namespace rl::test {
namespace {

// 64 hex digits, 32 bytes of seed. The service process and the test's own token issuer both get
// it, which is why the service accepts tokens that the test signs.
const std::string kSeed(64, '5');

// Starts a service process whose limits are small enough to reach in a few requests: two
// allocations per player and eight connections per allocation. A test's own options are added
// after these, and minted then gives it players to call the routes with.
struct RelayService {
  TempDir dir;
  ServiceProcess relay;
  explicit RelayService(std::vector<std::string> extra = {}) : relay(args(std::move(extra))) {}
  // Static because it runs while `relay` is still being constructed, so it must not depend on the
  // object.
  static std::vector<std::string> args(std::vector<std::string> extra) {
    std::vector<std::string> a{"relay", "--key-seed", kSeed, "--relay-allocations-per-player", "2",
                               "--relay-max-connections", "8"};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  }
  /// A player whose token the test signs itself, with the services' key or another.
  Player minted(const std::string& playerId, std::vector<std::string> audiences = {"lobby", "relay"},
                int64_t lifetime = 3600, int64_t issuedAgo = 0, const std::string& seed = kSeed) const {
    // The issuer's clock is set back by issuedAgo, which gives an expired token without waiting: a
    // lifetime of 60 issued 120 seconds ago ran out a minute ago.
    const auth::TokenIssuer issuer(auth::SigningKey::fromSeedHex(seed),
                                   [issuedAgo] { return auth::systemUnixSeconds() - issuedAgo; });
    return Player(relay.url(), playerId, issuer.issue(playerId, audiences, std::chrono::seconds(lifetime)));
  }
};

// Each token is tried on each route with a body and path that would work for a good caller, so a
// 401 can only be about the token.
TEST(RelayServiceSecurity, EveryRelayRouteRefusesABadToken) {
  // The burst is raised so that this many requests from one address are not answered with 429
  // before the token matters.
  RelayService s({"--relay-address-burst", "1000"});
  ASSERT_TRUE(s.relay.running());
  const Player ana = s.minted("ana");
  const ApiReply created = ana.call("POST", "/v1/relay/allocations", {{"maxConnections", 2}});
  ASSERT_EQ(created.status, 201) << created.body;
  const std::string id = created.body["allocationId"];
  // A real code, so the join route would have endpoint data to give away if it let a bad token
  // through.
  const std::string code = ana.call("POST", "/v1/relay/allocations/" + id + "/join-code", Json::object()).body["joinCode"];

  struct Token {
    const char* what;
    Player player;
  };
  // The signed tokens are each wrong in one respect. The expired and forged ones are for the
  // relay, while the last two have a good key and lifetime but the wrong audience.
  const Token tokens[] = {
      {"missing", Player(s.relay.url(), "x", "")},
      {"garbage", Player(s.relay.url(), "x", "not-a-token")},
      {"expired", s.minted("ana", {"relay"}, 60, /*issuedAgo=*/120)},
      {"forged with another key", s.minted("ana", {"relay"}, 3600, 0, std::string(64, '1'))},
      {"for another service", s.minted("ana", {"lobby"})},
      {"a refresh token", s.minted("ana", {"signin"})},
  };
  struct Route {
    std::string path;
    Json body;
  };
  const Route routes[] = {
      {"/v1/relay/allocations", {{"maxConnections", 2}}},
      {"/v1/relay/allocations/" + id + "/join-code", Json::object()},
      {"/v1/relay/join", {{"joinCode", code}}},
  };
  for (const Token& t : tokens)
    for (const Route& r : routes) {
      const ApiReply reply = t.player.call("POST", r.path, r.body);
      EXPECT_EQ(reply.status, 401) << t.what << ": " << r.path;
      EXPECT_FALSE(reply.error().empty());
      EXPECT_EQ(reply.body.dump().find("connectData"), std::string::npos) << "no endpoint data leaks";
    }
}

// Ana holds one allocation throughout the table and none of the refused requests may change that,
// so she can make exactly one more afterwards.
TEST(RelayServiceSecurity, RefusesOtherPlayersCodesBadBodiesUnknownAllocationsAndTooMany) {
  // Both bursts are raised, since the many requests from the same two players would otherwise run
  // into the rate limits that the next test covers.
  RelayService s({"--relay-address-burst", "1000", "--relay-player-burst", "1000"});
  ASSERT_TRUE(s.relay.running());
  const Player ana = s.minted("ana"), bia = s.minted("bia");
  const ApiReply created = ana.call("POST", "/v1/relay/allocations", {{"maxConnections", 2}});
  ASSERT_EQ(created.status, 201) << created.body;
  const std::string id = created.body["allocationId"];
  const std::string missing = "AAAAAAAAAAAAAAAAAAAAAA";  // a well-formed id nobody holds

  struct Case {
    const char* what;
    // A reference, so the players must outlive the table.
    const Player& player;
    std::string path;
    Json body;
    long status;
    std::string error;  // a part of the message
  };
  // The counts lie on both sides of the allowed range of 1 to 8: 0 is just below it and 9 just
  // above. The value 1e18 checks that a number far too large for a small integer is refused and
  // not cut down to one that fits.
  const Case cases[] = {
      {"another player's join code", bia, "/v1/relay/allocations/" + id + "/join-code", Json::object(), 403, "host"},
      {"an allocation nobody holds", ana, "/v1/relay/allocations/" + missing + "/join-code", Json::object(), 404,
       "not found"},
      {"an allocation id that is no id", ana, "/v1/relay/allocations/%2e%2e/join-code", Json::object(), 404, ""},
      {"a join code nobody holds", bia, "/v1/relay/join", {{"joinCode", "ZZZZZZZZ"}}, 404, "not found"},
      {"a join code that is a number", bia, "/v1/relay/join", {{"joinCode", 12345678}}, 400, "joinCode"},
      {"no join code", bia, "/v1/relay/join", Json::object(), 400, "joinCode"},
      {"a body that is no object", bia, "/v1/relay/join", Json::array({1}), 400, ""},
      {"no connection count", bia, "/v1/relay/allocations", Json::object(), 400, "maxConnections"},
      {"a connection count as text", bia, "/v1/relay/allocations", {{"maxConnections", "5"}}, 400, "maxConnections"},
      {"no connections", bia, "/v1/relay/allocations", {{"maxConnections", 0}}, 400, "maxConnections"},
      {"more connections than allowed", bia, "/v1/relay/allocations", {{"maxConnections", 9}}, 400, "maxConnections"},
      {"a huge connection count", bia, "/v1/relay/allocations", {{"maxConnections", 1e18}}, 400, "maxConnections"},
      {"a region that is no name", bia, "/v1/relay/allocations", {{"maxConnections", 2}, {"region", "../x"}}, 400,
       "region"},
      {"a region that is a number", bia, "/v1/relay/allocations", {{"maxConnections", 2}, {"region", 3}}, 400,
       "region"},
  };
  for (const Case& c : cases) {
    const ApiReply reply = c.player.call("POST", c.path, c.body);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
    EXPECT_NE(reply.error().find(c.error), std::string::npos) << c.what << ": " << reply.error();
    EXPECT_EQ(reply.body.dump().find("connectData"), std::string::npos) << c.what;
  }
  // Ana's second allocation still succeeds, which shows that the refused requests used up none of
  // her two.
  EXPECT_EQ(ana.call("POST", "/v1/relay/allocations", {{"maxConnections", 2}}).status, 201);
  const ApiReply third = ana.call("POST", "/v1/relay/allocations", {{"maxConnections", 2}});
  EXPECT_EQ(third.status, 409) << "two allocations per player";
  EXPECT_NE(third.error().find("too many"), std::string::npos);
}

// With a burst of 5 and half a request back each second, a new one is earned only after two
// seconds. The eight calls have to finish sooner than that for exactly three to be refused.
TEST(RelayServiceSecurity, BurstsOfRequestsGet429WithRetryAfter) {
  RelayService s({"--relay-player-burst", "5", "--relay-player-rate", "0.5"});
  ASSERT_TRUE(s.relay.running());
  const Player guesser = s.minted("guesser");
  int refused = 0;
  ApiReply last;
  for (int i = 0; i < 8; ++i) {
    last = guesser.call("POST", "/v1/relay/join", {{"joinCode", "ABCDEFGH"}});
    // The comparison adds 1 for a refusal and 0 otherwise.
    refused += last.status == 429;
  }
  EXPECT_EQ(refused, 3) << "five guesses at once, then none";
  EXPECT_EQ(last.status, 429);
  ASSERT_TRUE(last.headers.contains("retry-after"));
  // At least one whole second, since 0 would tell the client to try again at once.
  EXPECT_GE(std::stoi(last.headers.at("retry-after")), 1);
  // A 404 means the request got as far as looking up the code, so the limit is kept per player
  // even though both call from the same machine.
  EXPECT_EQ(s.minted("other").call("POST", "/v1/relay/join", {{"joinCode", "ABCDEFGH"}}).status, 404)
      << "another player is not held back";
}

}  // namespace
}  // namespace rl::test
