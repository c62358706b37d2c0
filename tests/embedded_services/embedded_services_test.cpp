// The services the game starts in its own process when nothing answers at its
// local address: real HTTP and UDP on loopback, a real store in a temporary folder.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "apps/embedded_services/embedded_services.h"
#include "engine/net/relay_endpoint_json.h"
#include "tests/server/lobby_api.h"
#include "tests/server/service_process.h"

namespace rl::test {
namespace {

/// A TCP socket listening on a free loopback port that never answers HTTP.
struct SilentListener {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  uint16_t port = 0;
  // The zeroed address leaves the port at 0, which asks the system for a free one; getsockname
  // then reads back the port it chose. If any call fails, port stays 0.
  SilentListener() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 4) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
      port = ntohs(a.sin_port);
  }
  ~SilentListener() { ::close(fd); }
};

/// A loopback port that was free a moment ago.
uint16_t freePort() {
  // The probe closes its socket on return, which frees the port for the caller. Nothing reserves
  // it after that.
  SilentListener probe;
  return probe.port;
}

std::string urlAt(uint16_t port) { return "http://127.0.0.1:" + std::to_string(port); }

TEST(EmbeddedServices, StartWhereNothingAnswersAndServeSignInLobbyAndRelay) {
  TempDir dir;
  const std::string url = urlAt(freePort());
  EmbeddedServices::Outcome outcome{};
  std::unique_ptr<EmbeddedServices> services = EmbeddedServices::startIfNothingAnswers(url, dir.path("data"), &outcome);
  ASSERT_EQ(outcome, EmbeddedServices::Outcome::Started);
  ASSERT_TRUE(services);
  // Asks over HTTP as well, since the reported outcome alone would not show that the services
  // reply.
  EXPECT_TRUE(servicesAnswer(url, 1000));

  // Two separate players are needed: one opens the relay allocation and the other joins it by
  // code.
  const Player ana(url, url), bia(url, url);
  EXPECT_EQ(ana.create("Sala", 5).status, 201) << "the lobby service runs, with its store";
  const ApiReply allocation = ana.call("POST", "/v1/relay/allocations", {{"maxConnections", 5}});
  ASSERT_EQ(allocation.status, 201) << allocation.body;
  const std::optional<RelayEndpoint> endpoint = relayEndpointFromJson(allocation.body["endpoint"]);
  // Stops here if the JSON held no valid endpoint, as the next line dereferences it.
  ASSERT_TRUE(endpoint);
  EXPECT_EQ(endpoint->address, "127.0.0.1") << "the relay listens on loopback only";
  const ApiReply code =
      ana.call("POST", "/v1/relay/allocations/" + allocation.body["allocationId"].get<std::string>() + "/join-code",
               Json::object());
  // The second player joins with nothing but the code, which shows that the relay service shares
  // allocations between players.
  EXPECT_EQ(bia.call("POST", "/v1/relay/join", {{"joinCode", code.body["joinCode"]}}).status, 200);

  // Both files lie in the folder passed at the start: the signing key and the lobby database.
  EXPECT_TRUE(std::filesystem::exists(dir.path("data") + "/signing.key"));
  EXPECT_TRUE(std::filesystem::exists(dir.path("data") + "/lobbies.sqlite"));

  // A second game on the machine finds them and starts nothing.
  EXPECT_FALSE(EmbeddedServices::startIfNothingAnswers(url, dir.path("other"), &outcome));
  // The same variable held Started before, so this also shows that the call overwrites it.
  EXPECT_EQ(outcome, EmbeddedServices::Outcome::AlreadyThere);

  // Destroying the object stops the services, so the address that answered above must now be
  // silent.
  services.reset();
  EXPECT_FALSE(servicesAnswer(url, 300)) << "they stop with the game";
}

TEST(EmbeddedServices, NeverStandInForAnotherMachineOrAPortSomethingElseHolds) {
  TempDir dir;
  EmbeddedServices::Outcome outcome{};
  EXPECT_FALSE(EmbeddedServices::startIfNothingAnswers("http://192.0.2.7:7780", dir.path("a"), &outcome));
  EXPECT_EQ(outcome, EmbeddedServices::Outcome::NotLocal);

  // The listener accepts connections at the socket level but never replies. It therefore does not
  // count as running services, yet it holds the port, so new ones cannot bind to it.
  SilentListener squatter;
  // Port 0 would mean the listener failed to open, and the URL would then be refused as not local,
  // for the wrong reason.
  ASSERT_NE(squatter.port, 0);
  EXPECT_FALSE(EmbeddedServices::startIfNothingAnswers(urlAt(squatter.port), dir.path("b"), &outcome, 200));
  EXPECT_EQ(outcome, EmbeddedServices::Outcome::CannotStart);
}

TEST(EmbeddedServices, OnlyLoopbackAddressesAreLocal) {
  struct Case {
    const char* url;
    bool local;
    uint16_t port;
  };
  const Case cases[] = {
      {"http://127.0.0.1:7780", true, 7780},
      {"http://localhost:7780/", true, 7780},
      {"http://[::1]:9000", true, 9000},
      {"http://127.0.0.1", true, 80},
      {"http://127.0.0.1:0", false, 0},
      {"http://127.0.0.1:70000", false, 0},
      {"https://127.0.0.1:7780", false, 0},     // TLS is another machine's front, never ours
      {"http://192.168.0.10:7780", false, 0},
      {"http://127.0.0.1.example.com:7780", false, 0},
      {"http://127.0.0.1:7780/v1", false, 0},
  };
  for (const Case& c : cases) {
    const std::optional<LocalAddress> a = localAddressOf(c.url);
    EXPECT_EQ(a.has_value(), c.local) << c.url;
    // The port is only read when an address came back; the zeros in the refused rows are
    // placeholders and are not compared.
    if (a && c.local) {
      EXPECT_EQ(a->port, c.port) << c.url;
    }
  }
}

}  // namespace
}  // namespace rl::test
