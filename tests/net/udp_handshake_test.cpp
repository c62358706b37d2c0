// Hostile peers against a UDP server on loopback, played by raw sockets that
// speak ENet's connect request and the cookie handshake from the wire format:
// forged sources get nothing larger than they sent, floods of half-open
// connections from one or many addresses leave room for an honest client, and
// half-open connections do not linger.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/udp_transport.h"
#include "tests/net/free_port.h"
#include "tests/net/raw_udp.h"

namespace rl::test {
namespace {

using Clock = std::chrono::steady_clock;

/// A transport and the connections it has reported.
struct Side {
  explicit Side(UdpSettings s) : transport(std::move(s)) {}
  UdpTransport transport;
  int connected = 0, disconnected = 0;
  void pump() {
    TransportEvent e;
    // Drains every waiting event, so one round never leaves a backlog for the next. The
    // comparisons add 0 or 1, and events of other kinds are taken off and ignored.
    while (transport.poll(e)) {
      connected += e.kind == TransportEvent::Kind::Connected;
      disconnected += e.kind == TransportEvent::Kind::Disconnected;
    }
    transport.flush();
  }
};

/// Pumps until done() or `seconds` pass; `between` runs on every round (an attacker that keeps going).
bool pumpUntil(std::vector<Side*> sides, const std::function<bool()>& done, double seconds,
               const std::function<void()>& between = [] {}) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < deadline) {
    // Runs before the pumps, so whatever it sends can be picked up in the same round.
    between();
    for (Side* s : sides) s->pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  // One last look without pumping. It also gives the answer when `seconds` is 0 and the loop never
  // runs.
  return done();
}
// The predicate never holds, so this lasts the full time. Tests that expect silence need that,
// since there is no event to wait for.
void pumpFor(std::vector<Side*> sides, double seconds) { pumpUntil(std::move(sides), [] { return false; }, seconds); }

UdpSettings serverSettings() {
  UdpSettings s;
  s.port = freeUdpPort();
  return s;
}

/// A raw client at `ip`: its cookie, asked for with a hello.
std::optional<uint32_t> askCookie(RawUdpSocket& raw, Side& server) {
  std::optional<uint32_t> cookie;
  // The hello goes out once and is not repeated. Only the server needs pumping, because the raw
  // socket is read inside the predicate. That read empties the socket on each round but keeps the
  // first cookie found; after a second without one the result is empty, which callers must check.
  raw.sendTo(server.transport.settings().port, raw::hello());
  pumpUntil({&server}, [&] {
    for (auto& d : raw.receive())
      if (!cookie) cookie = raw::cookieOf(d);
    return cookie.has_value();
  }, 1);
  return cookie;
}

struct Forged {
  const char* what;
  std::vector<uint8_t> datagram;
  bool answered;  // only a hello is answered, with a challenge
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of its
// raw bytes.
void PrintTo(const Forged& f, std::ostream* os) { *os << f.what; }

class ForgedSources : public testing::TestWithParam<Forged> {};

TEST_P(ForgedSources, GetNoMoreBytesThanTheySentAndTakeNoSlot) {
  Side server(serverSettings());
  ASSERT_TRUE(server.transport.listen());
  RawUdpSocket victim;  // the address a forger writes into its requests: it gets the answers
  ASSERT_TRUE(victim.ok());
  // Five copies, so the comparison below is between totals over several requests and not a single
  // exchange.
  for (int i = 0; i < 5; ++i) victim.sendTo(server.transport.settings().port, GetParam().datagram);
  pumpFor({&server}, 0.15);
  // Called for its side effect: bytesReceived only counts datagrams that have been read from the
  // socket.
  victim.receive();
  EXPECT_LE(victim.bytesReceived, victim.bytesSent) << "no amplification";
  // Without this the size check above would also pass for a server that never answers: a hello
  // must get something back, the other forms exactly nothing.
  if (GetParam().answered) EXPECT_GT(victim.bytesReceived, 0u);
  else EXPECT_EQ(victim.bytesReceived, 0u);
  EXPECT_EQ(server.connected, 0);
}

std::vector<uint8_t> garbage() {
  std::vector<uint8_t> d(100);
  // A fixed pattern, so a failure repeats. It starts 11, 48, 85, and i = 7 gives 270, which the
  // cast wraps to 14.
  for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<uint8_t>(i * 37 + 11);
  return d;
}
// Works on its own copy. An n above the current size would pad with zeros instead of cutting.
std::vector<uint8_t> truncated(std::vector<uint8_t> d, size_t n) { return d.resize(n), d; }

// `what` becomes the suffix of the test's name, so each must be unique and hold only characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(
    UdpHandshake, ForgedSources,
    testing::Values(Forged{"Hello", raw::hello(), true},
                    Forged{"ConnectWithoutCookie", raw::enetConnect(7, 0), false},
                    Forged{"ConnectWithAGuessedCookie", raw::enetConnect(7, 0xDEADBEEF), false},
                    Forged{"TruncatedConnect", truncated(raw::enetConnect(7, 0), 30), false},
                    Forged{"ShortHello", truncated(raw::hello(), 31), false},
                    Forged{"Garbage", garbage(), false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(UdpHandshake, ACookieIsBoundToTheAddressItWasIssuedTo) {
  Side server(serverSettings());
  ASSERT_TRUE(server.transport.listen());
  // Two sockets on the same machine that differ in port, so a cookie tied to the IP alone would
  // let the second one through.
  RawUdpSocket asker, other;
  const std::optional<uint32_t> cookie = askCookie(asker, server);
  ASSERT_TRUE(cookie);
  other.sendTo(server.transport.settings().port, raw::enetConnect(1, *cookie));
  pumpFor({&server}, 0.1);
  other.receive();
  EXPECT_EQ(other.bytesReceived, 0u) << "another port of the same machine cannot use it";
  // A cookie presented from the wrong address lands in the same counter as a request that has
  // none.
  EXPECT_EQ(server.transport.handshakeStats().connectsWithoutCookie, 1u);

  asker.sendTo(server.transport.settings().port, raw::enetConnect(1, *cookie));
  pumpFor({&server}, 0.1);
  asker.receive();
  EXPECT_GT(asker.bytesReceived, 0u) << "its own address is answered (ENet's verify)";
}

struct Flood {
  const char* what;
  // The total over all addresses; the test divides it, so 1000 from 4 addresses is 250 each.
  int connects;
  int addresses;
  bool withCookie;
};

void PrintTo(const Flood& f, std::ostream* os) { *os << f.what; }

class HalfOpenFloods : public testing::TestWithParam<Flood> {};

TEST_P(HalfOpenFloods, LeaveRoomForAnHonestClient) {
  const Flood flood = GetParam();
  Side server(serverSettings());
  ASSERT_TRUE(server.transport.listen());
  const uint16_t port = server.transport.settings().port;

  struct Attacker {
    // Held by pointer so that the entry can move into the vector while the socket object stays
    // where it is.
    std::unique_ptr<RawUdpSocket> socket;
    uint32_t cookie = 0;
  };
  std::vector<Attacker> attackers;
  for (int a = 0; a < flood.addresses; ++a) {
    auto socket = std::make_unique<RawUdpSocket>("127.0.0." + std::to_string(2 + a));
    if (!socket->ok()) GTEST_SKIP() << "cannot bind 127.0.0." << 2 + a << " on this machine";
    Attacker attacker{std::move(socket)};
    if (flood.withCookie) {
      const std::optional<uint32_t> cookie = askCookie(*attacker.socket, server);
      ASSERT_TRUE(cookie);
      attacker.cookie = *cookie;
    }
    attackers.push_back(std::move(attacker));
  }
  // Raised before each use, so every request carries a new id and ENet cannot take it for a repeat
  // of an earlier one.
  uint32_t connectId = 100;
  auto send = [&](int perAddress) {
    for (Attacker& a : attackers)
      for (int i = 0; i < perAddress; ++i) a.socket->sendTo(port, raw::enetConnect(++connectId, a.cookie));
  };
  // The flood, in bursts the loopback's buffers can take, then more of it while the honest client joins.
  for (int sent = 0; sent < flood.connects / flood.addresses; sent += 25) {
    send(25);
    server.pump();
  }
  // Reads the sockets before summing their counters. Sockets that asked for a cookie have already
  // been sent a challenge, so only a flood without cookies can expect zero here.
  const size_t fromAttackers = [&] {
    size_t n = 0;
    for (Attacker& a : attackers) a.socket->receive(), n += a.socket->bytesReceived;
    return n;
  }();
  if (!flood.withCookie) EXPECT_EQ(fromAttackers, 0u) << "unverified sources are sent nothing";

  // Copied from the server, so the client dials the same port under the same limits.
  UdpSettings honestSettings = server.transport.settings();
  Side honest(honestSettings);
  ASSERT_TRUE(honest.transport.connect());
  // Two more requests per address go out ahead of every pump, so the client has to get in while
  // the pressure lasts. Both ends must report the connection.
  EXPECT_TRUE(pumpUntil({&server, &honest}, [&] { return honest.connected == 1 && server.connected == 1; }, 2.0,
                        [&] { send(2); }))
      << "an honest client joins within 2 s";
  EXPECT_EQ(server.connected, 1) << "no attacker completed a connection";
  const HandshakeStats& st = server.transport.handshakeStats();
  // Requests with a valid cookie get as far as the limits, and either the address cap or the lack
  // of a slot may turn them away. Those without one are dropped earlier, so the cap's counter must
  // stay at zero.
  if (flood.withCookie) {
    EXPECT_GT(st.connectsOverAddressCap + st.connectsWithoutSlot, 0u);
  } else {
    EXPECT_GT(st.connectsWithoutCookie, 0u);
    EXPECT_EQ(st.connectsOverAddressCap, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(UdpHandshake, HalfOpenFloods,
                         testing::Values(Flood{"SixteenFromOneAddress", 16, 1, false},
                                         Flood{"ThousandFromOneAddress", 1000, 1, false},
                                         Flood{"ThousandFromFourAddresses", 1000, 4, false},
                                         Flood{"SixteenVerifiedFromOneAddress", 16, 1, true},
                                         Flood{"SixteenVerifiedFromFourAddresses", 16, 4, true},
                                         Flood{"ThousandVerifiedFromEightAddresses", 1000, 8, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(UdpHandshake, HalfOpenConnectionsTimeOutOnTheirOwnAndGoQuiet) {
  UdpSettings s = serverSettings();
  s.pendingTimeoutMs = 300;
  Side server(s);
  ASSERT_TRUE(server.transport.listen());
  RawUdpSocket raw;
  const std::optional<uint32_t> cookie = askCookie(raw, server);
  ASSERT_TRUE(cookie);
  raw.sendTo(s.port, raw::enetConnect(9, *cookie));
  // Waits for the server's own count and not a fixed time, so the silence measured below starts
  // after the timeout has really happened.
  ASSERT_TRUE(pumpUntil({&server}, [&] { return server.transport.handshakeStats().pendingTimedOut == 1; }, 2));
  raw.receive();
  const size_t before = raw.bytesReceived;
  EXPECT_GT(before, 0u) << "ENet's verify went out while the connection was half-open";
  // More than twice the 300 ms timeout, long enough for a late resend to show up.
  pumpFor({&server}, 0.7);
  raw.receive();
  EXPECT_EQ(raw.bytesReceived, before) << "nothing more after the timeout";
}

TEST(UdpHandshake, AClientWhoseServerNeverAnswersTheHelloGivesUp) {
  UdpSettings s = serverSettings();  // nobody listens there
  s.timeoutMaximumMs = 400;
  Side client(s);
  ASSERT_TRUE(client.transport.connect());
  // A failed attempt is reported as Disconnected even though Connected never came. Two seconds
  // leaves ample room over the 400 ms limit.
  EXPECT_TRUE(pumpUntil({&client}, [&] { return client.disconnected == 1; }, 2));
  EXPECT_EQ(client.connected, 0);
}

}  // namespace
}  // namespace rl::test
