// The relay node on loopback UDP: what it carries between a host and its
// clients, and every way a datagram is refused.
#include <gtest/gtest.h>

#include <sodium.h>

#include "engine/net/relay_probe.h"
#include "server/relay/node_status.h"
#include "tests/relay/relay_fixture.h"

namespace rl::test {
namespace {

using relay::Drop;
using relay::Kind;
using relay::Role;

// A short payload that the tests compare byte for byte on arrival, so a datagram that merely
// arrived is not mistaken for one that arrived intact.
const std::vector<uint8_t> kHello{'o', 'l', 'a'};

// GoogleTest builds a new fixture for each test, so each one starts with its own secret, node,
// allocation id and clock at 1000, with no bindings left over. The node handles datagrams while
// the test runs on, so a test that sends something must wait for its effect, through a drop
// counter or an arriving datagram, before it checks the result.
class RelayNodeTest : public ::testing::Test {
 protected:
  RelayOnLoopback relay;
  RelayAllocationId allocation = relay::randomAllocationId();

  /// A bound host and client of `allocation`, with the host's join notice read.
  void bindPair(RawRelayPeer& host, RawRelayPeer& client) {
    // The host has to bind first, because the node drops a client's bind as Unbound while its
    // allocation has no host.
    ASSERT_TRUE(host.bind()) << "host bind";
    ASSERT_TRUE(client.bind()) << "client bind";
    // Reading the notice here leaves the host's socket empty, so the next datagram a test reads
    // there is one the test caused. The assertions in this helper only leave the helper itself,
    // not the calling test.
    std::optional<std::vector<uint8_t>> joined = host.receive();
    ASSERT_TRUE(joined);
    ASSERT_EQ(relay::decodeSealedHeader(*joined)->kind, Kind::PeerJoined);
  }
};

// Slots are given out in bind order, 1 for the first client and 2 for the second. In a datagram to
// the relay the slot names the destination, and in one from the relay it names the source, which
// is how a single field serves both directions.
TEST_F(RelayNodeTest, CarriesDataBetweenTheHostAndEachClientBySlot) {
  RawRelayPeer host(relay.endpoint(allocation, Role::Host, "ana"));
  RawRelayPeer bia(relay.endpoint(allocation, Role::Client, "bia"));
  RawRelayPeer caio(relay.endpoint(allocation, Role::Client, "caio"));
  bindPair(host, bia);
  ASSERT_TRUE(caio.bind());
  EXPECT_EQ(bia.slot, 1);
  EXPECT_EQ(caio.slot, 2);

  bia.sendData(relay::kHostSlot, kHello);
  // Caio's join notice is still queued at the host, since bindPair read only Bia's. receiveData
  // skips it, where a plain receive would return it in place of the data.
  auto atHost = host.receiveData();
  ASSERT_TRUE(atHost);
  EXPECT_EQ(atHost->first, 1) << "the host learns which client sent it";
  EXPECT_EQ(atHost->second, kHello);

  const std::vector<uint8_t> reply{'o', 'i'};
  host.sendData(caio.slot, reply);
  auto atCaio = caio.receiveData();
  ASSERT_TRUE(atCaio);
  EXPECT_EQ(atCaio->first, relay::kHostSlot);
  EXPECT_EQ(atCaio->second, reply);
  EXPECT_FALSE(bia.receiveData(50)) << "only the addressed client hears the host";
  // One datagram from Bia to the host and one from the host to Caio. Binds, acknowledgements and
  // join notices are not part of this count.
  EXPECT_EQ(relay.node.stats().packetsRelayed, 2u);
}

// Each case spoils one thing and names the drop reason it must produce. The reasons show how far a
// bind got: Malformed for its shape, BadToken and ExpiredToken for the token, Altered for the seal
// made with the peer's key, and Unbound for an allocation without a host.
TEST_F(RelayNodeTest, RefusesBindsWithoutAGenuineUnexpiredTokenAndTheKeyThatGoesWithIt) {
  const RelayAllocationId other = relay::randomAllocationId();
  RawRelayPeer host(relay.endpoint(allocation, Role::Host, "ana"));
  ASSERT_TRUE(host.bind());

  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> datagram;
    Drop reason;
  };
  const RelayEndpoint client = relay.endpoint(allocation, Role::Client, "bia");
  const std::vector<Case> cases{
      {"no token at all", [&] { return relay::encodeBind({}, 1, client.key); }, Drop::Malformed},
      {"random bytes for a token",
       [&] {
         // The junk has the length of a real token, so the bind is well formed and has to be
         // refused for the token's contents.
         std::vector<uint8_t> junk(client.connectData.size());
         randombytes_buf(junk.data(), junk.size());
         return relay::encodeBind(junk, 1, client.key);
       },
       Drop::BadToken},
      {"another allocation's token, its id changed to this one",
       [&] {
         RelayEndpoint e = relay.endpoint(other, Role::Client, "bia");
         // The allocation id sits in the token from byte 4. Overwriting it makes the token name an
         // allocation that does have a host, so the refusal can only come from the token no longer
         // matching what was issued.
         std::copy(allocation.begin(), allocation.end(), e.connectData.begin() + 4);
         return relay::encodeBind(e.connectData, 1, e.key);
       },
       Drop::BadToken},
      {"a genuine token that has expired",
       [&] {
         // An expiresIn of -1 puts the expiry one second before the system clock's present. The
         // expiry comes from real time, not from the fixture's movable clock, so moving `now` does
         // not change what is written in a token.
         RelayEndpoint e = relay.endpoint(allocation, Role::Client, "bia", 4, -1);
         return relay::encodeBind(e.connectData, 1, e.key);
       },
       Drop::ExpiredToken},
      {"a genuine token with the wrong key (seen on the wire, key unknown)",
       [&] { return relay::encodeBind(client.connectData, 1, relay::randomKey()); }, Drop::Altered},
      {"a client of an allocation no host has bound",
       [&] {
         // This token and key are both good and belong together. Only the missing host of `other`
         // stands in the way.
         RelayEndpoint e = relay.endpoint(other, Role::Client, "bia");
         return relay::encodeBind(e.connectData, 1, e.key);
       },
       Drop::Unbound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new socket for each case, so a late answer to one case cannot be read as the answer to the
    // next.
    RawRelayPeer attacker(client);
    // The counters run for the whole life of the node and BadToken is expected twice, so each case
    // compares with the count just before its own send.
    const uint64_t before = relay.drops(c.reason);
    attacker.sendRaw(c.datagram());
    EXPECT_TRUE(relay.dropped(c.reason, before + 1));
    EXPECT_FALSE(attacker.receive(30)) << "a refused bind gets no answer";
  }
  EXPECT_FALSE(host.receive(30)) << "the host heard of no client";
  // The one binding is the host's, so no refused bind left any state behind.
  EXPECT_EQ(relay.node.stats().liveBindings, 1u);
}

// The closures run in table order inside the loop below, and each call to sealed takes the
// client's next sequence number, so a case is a fresh datagram and not a replay unless it means to
// be one.
TEST_F(RelayNodeTest, DropsReplayedAlteredTruncatedSpoofedAndMisaddressedDatagrams) {
  RawRelayPeer host(relay.endpoint(allocation, Role::Host, "ana"));
  RawRelayPeer client(relay.endpoint(allocation, Role::Client, "bia"));
  bindPair(host, client);

  struct Case {
    const char* what;
    std::function<void()> send;
    Drop reason;
  };
  // It holds the client's key and endpoint data but has its own socket, so it differs from the
  // client only in source address.
  RawRelayPeer spoofer(client.endpoint);
  const std::vector<Case> cases{
      {"the same datagram twice",
       [&] {
         std::vector<uint8_t> d = client.sendData(0, kHello);
         // Waiting for the first copy proves that it was accepted, which makes the second one a
         // replay. It also takes the payload out of the host's socket, which the check for silence
         // after the loop relies on.
         ASSERT_TRUE(host.receiveData());
         client.sendRaw(d);
       },
       Drop::Replayed},
      {"one byte of the payload flipped",
       [&] {
         std::vector<uint8_t> d = client.sealed(Kind::Data, 0, kHello);
         // The index is that of the first byte after the header, so the header stays intact and
         // only the check of the sealed payload can fail.
         d[relay::kSealedHeaderSize] ^= 1;
         client.sendRaw(d);
       },
       Drop::Altered},
      {"the destination slot changed in the header",
       [&] {
         std::vector<uint8_t> d = client.sealed(Kind::Data, 0, kHello);
         // One byte of kind, four of session and eight of sequence put the slot at byte 13. The
         // expected reason is Altered and not NoDestination, so the header is covered by the tag
         // and the slot is not acted on before the tag is checked.
         d[13] ^= 1;
         client.sendRaw(d);
       },
       Drop::Altered},
      {"the tag cut short by a byte",
       [&] {
         std::vector<uint8_t> d = client.sealed(Kind::Data, 0, kHello);
         // Three payload bytes plus the overhead, less one, is still two bytes more than the
         // shortest sealed datagram. It passes the length check and fails on the tag.
         d.pop_back();
         client.sendRaw(d);
       },
       Drop::Altered},
      {"cut shorter than a header and tag",
       [&] {
         std::vector<uint8_t> d = client.sealed(Kind::Data, 0, kHello);
         // One byte less than a header and tag with an empty payload, so it is refused for its
         // length before anything is opened.
         d.resize(relay::kSealedOverhead - 1);
         client.sendRaw(d);
       },
       Drop::Malformed},
      {"longer than any datagram of the protocol",
       [&] { client.sendRaw(std::vector<uint8_t>(relay::kMaxDatagram + 100, uint8_t(Kind::Data))); },
       Drop::Malformed},
      {"an unknown kind", [&] { client.sendRaw(std::vector<uint8_t>(40, 0x7f)); }, Drop::Malformed},
      {"a kind only the relay sends", [&] { client.sendRaw(client.sealed(Kind::PeerJoined, 0, {})); },
       Drop::Malformed},
      {"a genuine datagram resent from another address",
       [&] { spoofer.sendRaw(client.sealed(Kind::Data, 0, kHello)); }, Drop::Spoofed},
      {"a session nobody holds",
       [&] {
         std::vector<uint8_t> d = client.sealed(Kind::Data, 0, kHello);
         // Bytes 1 to 4 hold the session. The change also breaks the tag, yet the expected reason
         // is Unbound, so the session is looked up before the tag is checked: the node needs the
         // binding to know which key to use.
         d[1] ^= 0x55;
         client.sendRaw(d);
       },
       Drop::Unbound},
      {"a client addressing another client's slot", [&] { client.sendData(2, kHello); }, Drop::NoDestination},
      {"the host addressing an empty slot", [&] { host.sendData(3, kHello); }, Drop::NoDestination},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Several cases share a reason, such as Malformed and Altered, so the count is read again
    // before each send.
    const uint64_t before = relay.drops(c.reason);
    c.send();
    EXPECT_TRUE(relay.dropped(c.reason, before + 1));
  }
  EXPECT_FALSE(host.receiveData(50)) << "nothing refused reached the host";
  EXPECT_FALSE(client.receiveData(50));

  // The window survived the refusals: honest traffic still flows both ways.
  client.sendData(0, kHello);
  // This datagram carries sequence 10. Numbers 2 to 9 went to the refused ones above, so a gap in
  // the sequence must not stop later traffic.
  EXPECT_TRUE(host.receiveData());
}

// The probes are all built first and then sent one at a time from the bound client's socket, so
// that whatever comes back or reaches the host can be matched to the one datagram that caused it.
TEST_F(RelayNodeTest, NoAnswerIsEverLargerThanTheDatagramThatCausedIt) {
  RawRelayPeer host(relay.endpoint(allocation, Role::Host, "ana"));
  RawRelayPeer client(relay.endpoint(allocation, Role::Client, "bia"));
  bindPair(host, client);

  // Every kind of datagram a source can send, answered or not: binds (again),
  // pings, a relay service's status query, data of every size, junk of every size.
  std::vector<std::vector<uint8_t>> probes{
      client.bindDatagram(1), client.sealed(Kind::Ping, 0, {}), client.sealed(Kind::Ping, 0, std::vector<uint8_t>(64)),
      relay::encodeStatusQuery(relay::controlKey(relay.secret), {1}, allocation)};
  const relay::ProbeDatagram roundTrip = relay::encodeProbe(relay::kProbeKind, {7, 7, 7});
  probes.emplace_back(roundTrip.begin(), roundTrip.end());
  // These are payload sizes. The datagrams are longer by the header and tag.
  for (size_t n : {0, 1, 7, 30, 31, 32, 59, 200, 1369})
    probes.push_back(client.sealed(Kind::Data, 0, std::vector<uint8_t>(n, 9)));
  for (size_t n : {1, 2, 15, 31, 58, 59, 300, 1400}) {
    std::vector<uint8_t> junk(n);
    randombytes_buf(junk.data(), n);
    // The first byte is the kind. This keeps it between 1 and 8 instead of random: 15 bytes of
    // junk start with 8, and 1400 bytes start with 1.
    junk[0] = static_cast<uint8_t>(1 + n % 8);
    probes.push_back(junk);
  }
  int answers = 0;
  for (const std::vector<uint8_t>& probe : probes) {
    // Read before the send. Read afterwards, it might already include this probe, and the wait
    // below would then never see it grow.
    const uint64_t handled = relay.node.stats().datagrams;
    client.sendRaw(probe);
    // Once the node has handled it, whatever it sent is waiting on loopback.
    ASSERT_TRUE(waitFor([&] { return relay.node.stats().datagrams > handled; }));
    // Both loops read until 5 ms pass in silence, so nothing left from this probe is measured
    // against the size of the next one.
    while (std::optional<std::vector<uint8_t>> answer = client.receive(5)) {
      ++answers;
      EXPECT_LE(answer->size(), probe.size()) << "answer to a " << probe.size() << "-byte datagram";
    }
    while (std::optional<std::vector<uint8_t>> forwarded = host.receive(5))
      EXPECT_LE(forwarded->size(), probe.size()) << "forwarded on from a " << probe.size() << "-byte datagram";
  }
  // Five is one bind acknowledgement, two pongs, one status answer and one echo. Without this
  // lower bound, a node that answered nothing would pass the size checks.
  EXPECT_GE(answers, 5) << "the bind, the pings, the status query and the round-trip probe were answered";
  EXPECT_EQ(relay.drops(Drop::ReplyTooLarge), 0u);
}

// askNode has three results: true for an allocation that is live, false for one that is not, and
// no value when no answer came. Comparing with true and false keeps "not live" apart from "no
// answer".
TEST_F(RelayNodeTest, AnswersStatusQueriesOnlyFromHoldersOfTheSecret) {
  RawRelayPeer host(relay.endpoint(allocation, Role::Host, "ana"));
  ASSERT_TRUE(host.bind());
  const relay::Key control = relay::controlKey(relay.secret);
  EXPECT_EQ(relay::askNode(control, "127.0.0.1", relay.node.port(), allocation, 500), true);
  EXPECT_EQ(relay::askNode(control, "127.0.0.1", relay.node.port(), relay::randomAllocationId(), 500), false);

  const uint64_t altered = relay.drops(Drop::Altered);
  EXPECT_EQ(relay::askNode(relay::randomKey(), "127.0.0.1", relay.node.port(), allocation, 100), std::nullopt)
      << "a question without the secret gets no answer";
  EXPECT_TRUE(relay.dropped(Drop::Altered, altered + 1));
}

// With the peer timeout of 10 seconds, the host is last heard at 1000 and the client at 1006. At
// 1011 the host has been silent for 11 seconds and the client for 5, so only the host has timed
// out, and the client's binding ends because its allocation does.
TEST_F(RelayNodeTest, AQuietHostEndsItsAllocationAndLaterDatagramsGoNowhere) {
  RawRelayPeer host(relay.endpoint(allocation, Role::Host, "ana"));
  RawRelayPeer client(relay.endpoint(allocation, Role::Client, "bia"));
  std::atomic<int> closed{0};
  // It adds one only for this allocation's id, so the later check for exactly 1 also catches a
  // close reported twice.
  relay.node.setOnAllocationClosed([&](const RelayAllocationId& id) { closed += id == allocation; });
  bindPair(host, client);
  ASSERT_TRUE(relay.node.isLive(allocation));

  relay.now = relay.now + 6;
  client.sendRaw(client.sealed(Kind::Ping, 0, {}));  // the client keeps its binding alive, the host does not
  // The pong proves that the node handled the ping while the clock stood at 1006. If the clock
  // moved on before that, the ping could be counted at 1011.
  ASSERT_TRUE(client.receive()) << "pong";
  relay.now = relay.now + 5;  // the host is past the peer timeout
  ASSERT_TRUE(waitFor([&] { return !relay.node.isLive(allocation); }));
  EXPECT_EQ(closed, 1);
  std::optional<std::vector<uint8_t>> left = client.receive();
  ASSERT_TRUE(left) << "the client hears that the host is gone";
  EXPECT_EQ(relay::decodeSealedHeader(*left)->kind, Kind::PeerLeft);

  const uint64_t before = relay.drops(Drop::Unbound);
  client.sendData(0, kHello);
  host.sendData(1, kHello);
  // Two more drops, one for each direction: neither the client's session nor the host's is known
  // to the node any longer.
  EXPECT_TRUE(relay.dropped(Drop::Unbound, before + 2));
  EXPECT_FALSE(host.receiveData(50));
  EXPECT_FALSE(client.receiveData(50));
}

TEST_F(RelayNodeTest, AClientThatGoesQuietOrLeavesFreesItsSlotAndTheHostIsTold) {
  // The last argument is maxClients, which goes into the token. With 1 in all three, Bia fills the
  // allocation.
  RawRelayPeer host(relay.endpoint(allocation, Role::Host, "ana", 1));
  RawRelayPeer bia(relay.endpoint(allocation, Role::Client, "bia", 1));
  RawRelayPeer caio(relay.endpoint(allocation, Role::Client, "caio", 1));
  bindPair(host, bia);
  const uint64_t full = relay.drops(Drop::Full);
  // Sent raw because bind would wait two seconds for an acknowledgement that does not come.
  caio.sendRaw(caio.bindDatagram());
  EXPECT_TRUE(relay.dropped(Drop::Full, full + 1)) << "one client slot, taken";

  bia.sendRaw(bia.sealed(Kind::Leave, 0, {}));
  std::optional<std::vector<uint8_t>> left = host.receive();
  ASSERT_TRUE(left);
  EXPECT_EQ(relay::decodeSealedHeader(*left)->kind, Kind::PeerLeft);
  EXPECT_EQ(relay::decodeSealedHeader(*left)->slot, 1);
  // This is bind sequence 1 again, the same as in the refused attempt. It is accepted because a
  // refused bind leaves no binding that could remember the number.
  EXPECT_TRUE(caio.bind()) << "the freed slot takes the next client";
  EXPECT_EQ(caio.slot, 1);
}

TEST_F(RelayNodeTest, ARebindFromANewAddressMovesTheBindingButAReplayedBindDoesNot) {
  RawRelayPeer host(relay.endpoint(allocation, Role::Host, "ana"));
  RawRelayPeer client(relay.endpoint(allocation, Role::Client, "bia"));
  bindPair(host, client);

  RawRelayPeer moved(client.endpoint);  // same peer, new socket (a new NAT mapping)
  const uint64_t replayed = relay.drops(Drop::Replayed);
  moved.sendRaw(client.bindDatagram(1));  // the old bind, seen on the wire and sent again
  EXPECT_TRUE(relay.dropped(Drop::Replayed, replayed + 1));
  // The sequence must be higher than the 1 already used, or the bind would count as a replay like
  // the one above.
  ASSERT_TRUE(moved.bind(2));
  EXPECT_EQ(moved.session, client.session) << "the same binding";
  // The new peer numbers its datagrams from 1. That works here because the old socket has sent no
  // sealed datagram in this session yet.
  moved.sendData(0, kHello);
  EXPECT_TRUE(host.receiveData());
  const uint64_t spoofed = relay.drops(Drop::Spoofed);
  client.sendData(0, kHello);
  // The old socket's datagram also has sequence 1, which has just been used, but it is counted as
  // Spoofed and not Replayed, so the source address is checked first.
  EXPECT_TRUE(relay.dropped(Drop::Spoofed, spoofed + 1)) << "the old address no longer speaks for it";
}

TEST_F(RelayNodeTest, APeersLinkDropsWhatDoesNotComeFromTheRelayOrDoesNotOpen) {
  RelayLink link(relay.endpoint(allocation, Role::Host, "ana"));
  RawRelayPeer client(relay.endpoint(allocation, Role::Client, "bia"));
  ASSERT_TRUE(link.start());
  std::vector<std::vector<uint8_t>> data;
  std::vector<RelayLink::Event::Kind> events;
  // The link makes progress only when polled, so this is passed to waitFor as the step. It uses
  // the node's clock, so both sides keep the same time. Payloads are copied out to be compared
  // after the poll has returned.
  auto poll = [&] {
    link.poll(relay.now.load(), [&](const RelayLink::Event& e) {
      events.push_back(e.kind);
      if (e.kind == RelayLink::Event::Kind::Data) data.emplace_back(e.payload.begin(), e.payload.end());
    });
  };
  ASSERT_TRUE(waitFor([&] { return link.state() == RelayLink::State::Bound; }, poll));
  // The link is the host here, so the client can bind only after the link has reached Bound.
  ASSERT_TRUE(client.bind());

  // A stranger writes to the link's socket: junk, and a datagram sealed as the relay would, with another key.
  RelayUdpSocket stranger;
  ASSERT_TRUE(stranger.open("127.0.0.1", 0));
  const UdpAddress linkAddress = *UdpAddress::resolve("127.0.0.1", link.localPort());
  stranger.sendTo(linkAddress, std::vector<uint8_t>(40, 3));
  stranger.sendTo(linkAddress, relay::seal({Kind::Data, 1, 1, 1}, relay::Direction::FromRelay, kHello, relay::randomKey()));
  // Both stray datagrams must be counted before the real one is sent, so that the final check can
  // tell them apart from it.
  ASSERT_TRUE(waitFor([&] { return link.stats().dropped >= 2; }, poll));

  client.sendData(relay::kHostSlot, kHello);
  ASSERT_TRUE(waitFor([&] { return !data.empty(); }, poll));
  EXPECT_EQ(data, std::vector<std::vector<uint8_t>>{kHello}) << "only the relay's genuine datagram came through";
  // Still two, so neither the client's join notice nor its data was dropped along the way.
  EXPECT_EQ(link.stats().dropped, 2u);
}

TEST(RelayNodeBudget, APeerSendingFasterThanItsBudgetIsHeldBackAndRecovers) {
  // The node's logic alone, with a clock the test moves: a flood of genuine datagrams.
  const relay::Key secret = relay::randomKey();
  const RelayAllocationId allocation = relay::randomAllocationId();
  relay::RelayNodeSettings settings;
  settings.peerPacketsPerSecond = 100;
  settings.peerPacketBurst = 50;
  uint64_t toHost = 0;
  uint32_t clientSession = 0;
  const UdpAddress hostAddress = *UdpAddress::resolve("127.0.0.1", 5000);
  const UdpAddress clientAddress = *UdpAddress::resolve("127.0.0.1", 5001);
  // The node sends through this callback, so no socket is used and the two addresses only tell the
  // peers apart. handle does its work before it returns, so the counters can be read straight
  // after a call without waiting.
  relay::RelayNode node(secret, settings, [&](const UdpAddress& to, std::span<const uint8_t> d) {
    const auto h = relay::decodeSealedHeader(d);
    if (to == hostAddress && h->kind == Kind::Data) ++toHost;
    if (to == clientAddress && h->kind == Kind::BindAck) clientSession = h->session;
  });
  // The expiry is the largest signed 64-bit value, so it cannot lapse during the test whatever
  // clock it is compared with.
  const relay::IssuedToken host = relay::issueToken(secret, {allocation, Role::Host, 2, ~uint64_t{0} >> 1, "ana"});
  const relay::IssuedToken client = relay::issueToken(secret, {allocation, Role::Client, 2, ~uint64_t{0} >> 1, "bia"});
  node.handle(hostAddress, relay::encodeBind(host.token, 1, host.peerKey), 0);
  node.handle(clientAddress, relay::encodeBind(client.token, 1, client.peerKey), 0);
  ASSERT_NE(clientSession, 0u);

  uint64_t sequence = 0;
  // Each datagram has a new sequence number, so the budget is the only reason to drop one.
  auto flood = [&](int count, double at) {
    for (int i = 0; i < count; ++i)
      node.handle(clientAddress,
                  relay::seal({Kind::Data, clientSession, ++sequence, 0}, relay::Direction::ToRelay, kHello, client.peerKey),
                  at);
  };
  // By time 1 the budget is full again at its cap of 50, whatever the bind at time 0 used. Of 80
  // datagrams, 50 pass and 30 are dropped.
  flood(80, 1);
  EXPECT_EQ(toHost, 50u) << "the burst passes, the rest is held back";
  EXPECT_EQ(node.stats().dropped(Drop::RateLimited), 30u);
  flood(10, 1.1);  // a tenth of a second refills ten
  // 0.1 seconds at 100 a second gives back 10, and all ten datagrams pass, for 50 + 10 in total.
  EXPECT_EQ(toHost, 60u);
}

TEST_F(RelayNodeTest, EchoesRoundTripProbesAsTheyCameUpToItsBudgetASecond) {
  RelayProbe probe;
  ASSERT_TRUE(probe.start("127.0.0.1", relay.node.port()));
  std::optional<double> roundTrip;
  ASSERT_TRUE(waitFor([&] { return (roundTrip = probe.poll()).has_value(); }));
  EXPECT_GT(*roundTrip, 0);
  EXPECT_LT(*roundTrip, RelayProbe::kGiveUpSeconds);
  EXPECT_FALSE(RelayProbe().start("relay.example.com", relay.node.port())) << "names are not resolved";

  RelayUdpSocket socket;
  ASSERT_TRUE(socket.open("127.0.0.1", 0));
  const UdpAddress node = *UdpAddress::resolve("127.0.0.1", relay.node.port());
  // Returns how many of the `probes` copies were answered. It first waits until the node has
  // handled them all, refused ones included, and then reads until 20 ms pass in silence, so an
  // answer still on its way is not missed.
  auto echoes = [&](int probes, const std::vector<uint8_t>& datagram) {
    const uint64_t handled = relay.node.stats().datagrams;
    for (int i = 0; i < probes; ++i) socket.sendTo(node, datagram);
    EXPECT_TRUE(waitFor([&] { return relay.node.stats().datagrams >= handled + probes; }));
    int answered = 0;
    std::array<uint8_t, 64> buffer{};
    UdpAddress from;
    while (socket.wait(20))
      while (std::optional<size_t> size = socket.receive(buffer, from)) {
        EXPECT_EQ(*size, datagram.size());
        // Byte 0 is the kind and is left out of the comparison. The rest must come back as it was
        // sent.
        EXPECT_TRUE(std::equal(buffer.begin() + 1, buffer.begin() + relay::kProbeSize, datagram.begin() + 1));
        ++answered;
      }
    return answered;
  };
  const relay::ProbeDatagram one = relay::encodeProbe(relay::kProbeKind, {1, 2, 3, 4, 5, 6, 7, 8});
  const std::vector<uint8_t> probeBytes(one.begin(), one.end());
  std::vector<uint8_t> tooLong = probeBytes;
  tooLong.push_back(0);
  const uint64_t malformed = relay.drops(Drop::Malformed);
  EXPECT_EQ(echoes(1, {probeBytes.begin(), probeBytes.end() - 1}), 0) << "a short probe";
  EXPECT_EQ(echoes(1, tooLong), 0) << "a long probe";
  EXPECT_EQ(relay.drops(Drop::Malformed), malformed + 2);

  relay.now = relay.now + 1;  // a fresh second: the probe above is not counted
  // The fixture leaves probeAnswersPerSecond alone, so the running node uses the same default as
  // this object.
  const relay::RelayNodeSettings defaults;
  const uint64_t limited = relay.drops(Drop::RateLimited);
  // The node's clock stands still while these are sent, so they all fall into one second however
  // long the sending takes. Exactly the 30 beyond the budget are refused.
  EXPECT_EQ(echoes(defaults.probeAnswersPerSecond + 30, probeBytes), defaults.probeAnswersPerSecond);
  EXPECT_EQ(relay.drops(Drop::RateLimited), limited + 30);
  relay.now = relay.now + 1;
  EXPECT_EQ(echoes(1, probeBytes), 1) << "the next second has its own budget";
}

}  // namespace
}  // namespace rl::test
