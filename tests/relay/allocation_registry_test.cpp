// The relay service's allocations and join codes, against a real node on
// loopback that shares the relay secret.
#include <gtest/gtest.h>

#include <set>

#include "server/relay/allocation_registry.h"
#include "server/relay/node_status.h"
#include "tests/relay/relay_fixture.h"

namespace rl::test {
namespace {

using relay::RelayRefusal;

// Runs the allocation registry against real relay nodes on loopback. The registry issues endpoints
// whose tokens a node accepts because both hold the same secret, and raw peers bind with them to
// show that the endpoints work. In the fixture the registry asks the node whether an allocation is
// live, and the node reports back when it closes one. The registry's clock and the node's are
// moved separately, so a test can expire one side alone. Expected failures go through a helper
// that turns a thrown RelayRefusal into its kind.
RelayRefusal::Kind refusal(const std::function<void()>& call) {
  try {
    call();
  } catch (const RelayRefusal& r) {
    return r.kind;
  }
  // The failure is recorded before returning, so a call that is not refused fails the test even
  // where the caller expects Invalid.
  ADD_FAILURE() << "not refused";
  return RelayRefusal::Kind::Invalid;
}

class AllocationRegistryTest : public ::testing::Test {
 protected:
  RelayOnLoopback relay;
  // Starts at the real time, so tokens issued by the registry are still valid when a test checks
  // them against unixNow().
  std::atomic<int64_t> unix{static_cast<int64_t>(unixNow())};
  relay::AllocationRegistry registry{relay.secret, [this] {
                                       relay::AllocationRegistrySettings s;
                                       // Read while registry is being constructed, so relay must
                                       // stay declared above it: members are initialised in
                                       // declaration order.
                                       s.publicPort = relay.node.port();
                                       s.maxAllocationsPerPlayer = 2;
                                       return s;
                                     }(),
                                     [this](const RelayAllocationId& id) { return relay.node.isLive(id); },
                                     [this] { return unix.load(); }};

  AllocationRegistryTest() {
    // Passes on the node's own closing of an allocation; the test of a vanished allocation waits
    // for size() to reach 0 after it.
    relay.node.setOnAllocationClosed([this](const RelayAllocationId& id) { registry.closed(id); });
  }

};

TEST_F(AllocationRegistryTest, AHostsAllocationIsJoinedByCodeAndItsPeersMeetAtTheNode) {
  const relay::IssuedAllocation hosted = registry.create("ana", 5, "");
  EXPECT_TRUE(hosted.endpoint.isHost);
  EXPECT_EQ(hosted.endpoint.port, relay.node.port());
  EXPECT_EQ(hosted.region, "local") << "the service chooses the region";

  const std::string code = registry.joinCode(hosted.id, "ana");
  EXPECT_EQ(code.size(), relay::kJoinCodeLength);
  EXPECT_EQ(registry.joinCode(hosted.id, "ana"), code) << "one code per allocation";

  std::string typed = code;
  // A code typed in lower case must still find the same allocation.
  for (char& c : typed) c = static_cast<char>(std::tolower(c));
  const relay::IssuedAllocation joined = registry.join(typed, "bia");
  EXPECT_EQ(joined.id, hosted.id);
  EXPECT_FALSE(joined.endpoint.isHost);
  EXPECT_NE(joined.endpoint.key, hosted.endpoint.key) << "every peer has a key of its own";

  RawRelayPeer host(hosted.endpoint), client(joined.endpoint);
  ASSERT_TRUE(host.bind());
  ASSERT_TRUE(client.bind());
  client.sendData(relay::kHostSlot, {1, 2, 3});
  auto got = host.receiveData();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->second, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(AllocationRegistryTest, AJoinCodeFailsOnceTheAllocationIsGone) {
  const relay::IssuedAllocation live = registry.create("ana", 2, "");
  RawRelayPeer host(live.endpoint);
  ASSERT_TRUE(host.bind());
  // This second allocation is left without a bound host on purpose. Only the registry's clock
  // moves next, so binding is what separates the one that is forgotten from the one that survives.
  const relay::IssuedAllocation unbound = registry.create("ana", 2, "");
  const std::string code = registry.joinCode(live.id, "ana");

  unix = unix + 61;  // past the bind timeout: a never-bound allocation is forgotten, a bound one lives on
  EXPECT_EQ(refusal([&] { registry.joinCode(unbound.id, "ana"); }), RelayRefusal::Kind::NotFound);
  EXPECT_EQ(registry.joinCode(live.id, "ana"), code);

  relay.now = relay.now + 11;  // the host goes quiet: the node ends the allocation
  // The node ends the allocation in its own time, so the test polls before checking that both the
  // id and the old code are refused.
  ASSERT_TRUE(waitFor([&] { return registry.size() == 0; }));
  EXPECT_EQ(refusal([&] { registry.joinCode(live.id, "ana"); }), RelayRefusal::Kind::NotFound);
  EXPECT_EQ(refusal([&] { registry.join(code, "bia"); }), RelayRefusal::Kind::NotFound);
}

TEST_F(AllocationRegistryTest, RefusesWhatNoHonestCallerAsks) {
  const relay::IssuedAllocation a = registry.create("ana", 2, "");
  const std::string code = registry.joinCode(a.id, "ana");
  struct Case {
    const char* what;
    std::function<void()> call;
    RelayRefusal::Kind kind;
  };
  const std::vector<Case> cases{
      {"no connections", [&] { registry.create("bia", 0, ""); }, RelayRefusal::Kind::Invalid},
      {"more connections than allowed", [&] { registry.create("bia", 65, ""); }, RelayRefusal::Kind::Invalid},
      {"a region that is no region name", [&] { registry.create("bia", 2, "Sul\n"); }, RelayRefusal::Kind::Invalid},
      {"another player's join code", [&] { registry.joinCode(a.id, "bia"); }, RelayRefusal::Kind::Forbidden},
      {"an allocation never made", [&] { registry.joinCode(relay::randomAllocationId(), "ana"); },
       RelayRefusal::Kind::NotFound},
      {"a code one letter off",
       [&] {
         std::string wrong = code;
         // Guarantees a change whatever the code is: a first letter A becomes B, and anything else
         // becomes A. With a single allocation in the registry, the altered code cannot match
         // another one.
         wrong[0] = wrong[0] == 'A' ? 'B' : 'A';
         registry.join(wrong, "bia");
       },
       RelayRefusal::Kind::NotFound},
      {"a code of the wrong length", [&] { registry.join(code + "A", "bia"); }, RelayRefusal::Kind::NotFound},
      {"a code with a look-alike letter", [&] { registry.join("O" + code.substr(1), "bia"); },
       RelayRefusal::Kind::NotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(refusal(c.call), c.kind);
  }
  // ana already holds one allocation, so this is her second and the next request goes over the
  // fixture's limit of 2. It also shows a well-formed region name being accepted.
  registry.create("ana", 2, "sa-east");
  EXPECT_EQ(refusal([&] { registry.create("ana", 2, ""); }), RelayRefusal::Kind::Limit) << "two per player";
}

TEST_F(AllocationRegistryTest, TokensAreBoundToTheJoiningPlayerAndExpire) {
  const relay::IssuedAllocation a = registry.create("ana", 2, "");
  RawRelayPeer host(a.endpoint);
  ASSERT_TRUE(host.bind());
  const relay::IssuedAllocation joined = registry.join(registry.joinCode(a.id, "ana"), "bia");
  // Opens the joiner's token with the shared secret. The claims must name bia, who joined, not
  // ana, who hosts, while maxClients is the 2 given to create.
  const relay::CheckedToken token = relay::checkToken(relay.secret, joined.endpoint.connectData, unixNow());
  EXPECT_EQ(token.result, relay::TokenCheck::Valid);
  EXPECT_EQ(token.claims.playerId, "bia");
  EXPECT_EQ(token.claims.role, relay::Role::Client);
  EXPECT_EQ(token.claims.maxClients, 2);

  // Only the node's clock jumps. The host bound before the jump, so what is too old here is the
  // client's token.
  relay.node.setUnixClock([] { return unixNow() + 61; });  // the client binds too late
  RawRelayPeer late(joined.endpoint);
  // Sent raw because no successful bind is expected; the evidence is the node's count of
  // ExpiredToken drops.
  late.sendRaw(late.bindDatagram());
  EXPECT_TRUE(relay.dropped(relay::Drop::ExpiredToken, 1));
}

TEST(AllocationRegistryPeers, AllocationsTakeTurnsOnPeerNodesWhichAreAskedWhetherTheyLive) {
  // Two nodes that share the relay secret, as two relay processes would.
  RelayOnLoopback own;
  relay::RelayNodeServer peerNode(own.secret, [] {
    relay::RelayNodeServerSettings s;
    s.listenAddress = "127.0.0.1";
    return s;
  }());
  // Started before the settings below are filled in, since they take the peer's port from it.
  ASSERT_TRUE(peerNode.start());
  std::atomic<int64_t> unix{static_cast<int64_t>(unixNow())};
  relay::AllocationRegistrySettings settings;
  settings.publicPort = own.node.port();
  settings.peerNodes = {{"127.0.0.1", peerNode.port()}};
  const relay::Key control = relay::controlKey(own.secret);
  relay::AllocationRegistry registry(
      own.secret, settings, [&](const RelayAllocationId& id) { return own.node.isLive(id); },
      [&] { return unix.load(); },
      [&](const RelayAllocationId& id, const relay::NodeAddress& n) {
        // No answer from the peer node counts as not live.
        return relay::askNode(control, n.host, n.port, id, 300).value_or(false);
      });

  const relay::IssuedAllocation first = registry.create("ana", 2, "");
  const relay::IssuedAllocation second = registry.create("bia", 2, "");
  EXPECT_EQ(first.endpoint.port, own.node.port());
  EXPECT_EQ(second.endpoint.port, peerNode.port()) << "the next allocation goes to the peer node";

  RawRelayPeer host(second.endpoint);
  ASSERT_TRUE(host.bind()) << "the peer node takes the service's token: it shares the secret";
  RawRelayPeer client(registry.join(registry.joinCode(second.id, "bia"), "caio").endpoint);
  ASSERT_TRUE(client.bind());
  client.sendData(relay::kHostSlot, {4, 2});
  ASSERT_TRUE(host.receiveData());

  unix = unix + 61;  // past the bind timeout: the registry now asks the peer node
  const std::string code = registry.joinCode(second.id, "bia");
  // Nothing connects peerNode's closings to this registry, unlike in the fixture, so the refusals
  // below depend on asking the peer. The wait is needed because the Leave datagram takes a moment
  // to be handled.
  host.sendRaw(host.sealed(relay::Kind::Leave, 0, {}));
  ASSERT_TRUE(waitFor([&] { return !peerNode.isLive(second.id); }));
  EXPECT_EQ(refusal([&] { registry.joinCode(second.id, "bia"); }), RelayRefusal::Kind::NotFound);
  EXPECT_EQ(refusal([&] { registry.join(code, "caio"); }), RelayRefusal::Kind::NotFound);
}

TEST_F(AllocationRegistryTest, JoinCodesAreDistinctAndUseOnlyTheUnambiguousAlphabet) {
  std::set<std::string> codes;
  for (int i = 0; i < 200; ++i) {
    // A new registry each round keeps ana at one allocation in each. No registry knows the codes
    // of the others, so distinct codes must come from how they are drawn, not from a check against
    // earlier ones.
    relay::AllocationRegistry r(relay.secret, {}, [](const RelayAllocationId&) { return true; }, [] { return 0; });
    const std::string code = r.joinCode(r.create("ana", 1, "").id, "ana");
    for (char c : code) EXPECT_NE(relay::kJoinCodeAlphabet.find(c), std::string_view::npos) << code;
    codes.insert(code);
  }
  // The set drops repeats, so a single duplicate among the 200 codes would leave 199.
  EXPECT_EQ(codes.size(), 200u);
}

}  // namespace
}  // namespace rl::test
