// ENet on loopback: real sockets, the limits we set, and the notices on close.
// Each test takes a free port so tests can run in parallel, beside any other program.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "engine/net/udp_transport.h"
#include "tests/net/free_port.h"

namespace rl {
namespace {

using Clock = std::chrono::steady_clock;

// Keeps the whole history of one transport's events, so tests can check counts and order after the
// fact.
struct Endpoint {
  UdpTransport transport;
  std::vector<TransportEvent::Kind> kinds;
  std::vector<std::vector<uint8_t>> reliable, unreliable;
  // Set by the latest event of any kind, so on a server with several clients it names whichever
  // was heard from last. It stays 0 until the first event, so wait for Connected before sending
  // with it.
  ConnectionId lastConnection = 0;

  explicit Endpoint(UdpSettings s) : transport(std::move(s)) {}
  void pump() {
    TransportEvent e;
    while (transport.poll(e)) {
      kinds.push_back(e.kind);
      lastConnection = e.connection;
      // The payload is copied out, because the next poll reuses `e`.
      if (e.kind == TransportEvent::Kind::Data)
        (e.delivery == Delivery::Reliable ? reliable : unreliable).emplace_back(e.payload.begin(), e.payload.end());
    }
    transport.flush();
  }
  // A total since the start that never goes down: a connection that has closed still counts as
  // Connected.
  int count(TransportEvent::Kind k) const { return static_cast<int>(std::count(kinds.begin(), kinds.end(), k)); }
};

/// Pumps the endpoints until `done` holds or a few seconds of real time pass.
bool pumpUntil(std::vector<Endpoint*> endpoints, const std::function<bool()>& done, double seconds = 5) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < deadline) {
    for (Endpoint* e : endpoints) e->pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return done();
}

/// Settings for one test's server and clients, on a port nothing holds.
UdpSettings onAFreePort() {
  UdpSettings s;
  s.port = test::freeUdpPort();
  // Short timeouts, so a failed connection is reported well inside the five seconds pumpUntil
  // allows by default.
  s.timeoutMinimumMs = 300;
  s.timeoutMaximumMs = 600;
  return s;
}

TEST(NetUdpTransport, CarriesReliableAndUnreliablePacketsOnLoopback) {
  const UdpSettings s = onAFreePort();
  Endpoint server(s), client(s);
  ASSERT_TRUE(server.transport.listen());
  ASSERT_TRUE(client.transport.connect());
  // Both ends must have reported Connected, since each sends below with the id that event brought.
  ASSERT_TRUE(pumpUntil({&server, &client}, [&] {
    return server.count(TransportEvent::Kind::Connected) == 1 && client.count(TransportEvent::Kind::Connected) == 1;
  }));

  const std::vector<uint8_t> big(5000, 7);  // fragmented by ENet, still one packet to us
  for (uint8_t i = 0; i < 20; ++i) client.transport.send(client.lastConnection, Delivery::Reliable, {{i}});
  // Sent after the twenty small packets, so it must arrive as number 21, at index 20, although it
  // travels in several fragments.
  client.transport.send(client.lastConnection, Delivery::Reliable, big);
  server.transport.send(server.lastConnection, Delivery::Unreliable, std::vector<uint8_t>{42});
  // The unreliable packet is sent once and never repeated, so this counts on loopback not losing
  // it.
  ASSERT_TRUE(pumpUntil({&server, &client}, [&] { return server.reliable.size() == 21 && client.unreliable.size() == 1; }));
  for (uint8_t i = 0; i < 20; ++i) EXPECT_EQ(server.reliable[i], std::vector<uint8_t>{i});
  EXPECT_EQ(server.reliable[20], big);
  EXPECT_EQ(client.unreliable[0], std::vector<uint8_t>{42});
  EXPECT_GT(client.transport.stats().bytesSent, 5000u) << "counts bytes on the wire, headers included";
}

TEST(NetUdpTransport, CloseTellsTheOtherEnd) {
  const UdpSettings s = onAFreePort();
  Endpoint server(s), a(s), b(s);
  ASSERT_TRUE(server.transport.listen());
  a.transport.connect();
  b.transport.connect();
  ASSERT_TRUE(pumpUntil({&server, &a, &b}, [&] { return server.count(TransportEvent::Kind::Connected) == 2; }));

  // `a` is not pumped again after this, so close() itself has to get the notice out. The same goes
  // for the server below, where only `b` is still pumped.
  a.transport.close();
  ASSERT_TRUE(pumpUntil({&server, &b}, [&] { return server.count(TransportEvent::Kind::Disconnected) == 1; }));
  server.transport.close();
  ASSERT_TRUE(pumpUntil({&b}, [&] { return b.count(TransportEvent::Kind::Disconnected) == 1; }));
}

TEST(NetUdpTransport, ASecondServerOnTheSamePortCannotListen) {
  const UdpSettings s = onAFreePort();
  // Plain transports are enough, as no event is needed. The first must stay alive, because it is
  // what holds the port.
  UdpTransport first(s), second(s);
  EXPECT_TRUE(first.listen());
  EXPECT_FALSE(second.listen());
}

TEST(NetUdpTransport, ConnectingToNobodyFailsWithinTheTimeout) {
  Endpoint client(onAFreePort());
  ASSERT_TRUE(client.transport.connect());
  EXPECT_TRUE(pumpUntil({&client}, [&] { return client.count(TransportEvent::Kind::Disconnected) == 1; }, 5));
  EXPECT_EQ(client.count(TransportEvent::Kind::Connected), 0);
}

TEST(NetUdpTransport, PacketsAboveTheSizeLimitAreNotSent) {
  UdpSettings s = onAFreePort();
  s.maxPacketSize = 2000;
  Endpoint server(s), client(s);
  ASSERT_TRUE(server.transport.listen());
  client.transport.connect();
  ASSERT_TRUE(pumpUntil({&server, &client}, [&] { return client.count(TransportEvent::Kind::Connected) == 1; }));
  // The oversized packet goes first on purpose. Reliable packets arrive in order, so if it had
  // been sent it would come out ahead of the other, and the first arrival settles the question.
  // The limit is inclusive: 2000 bytes pass and 2001 do not.
  client.transport.send(client.lastConnection, Delivery::Reliable, std::vector<uint8_t>(2001, 1));
  client.transport.send(client.lastConnection, Delivery::Reliable, std::vector<uint8_t>(2000, 2));
  ASSERT_TRUE(pumpUntil({&server, &client}, [&] { return !server.reliable.empty(); }));
  ASSERT_EQ(server.reliable.size(), 1u);
  EXPECT_EQ(server.reliable[0].size(), 2000u);
}

TEST(NetUdpTransport, ConnectionsPerAddressAreLimited) {
  UdpSettings s = onAFreePort();
  s.maxPeersPerAddress = 1;
  Endpoint server(s), first(s), second(s);
  ASSERT_TRUE(server.transport.listen());
  first.transport.connect();
  // The first client is fully in before the second dials, so there is no doubt which of the two is
  // refused.
  ASSERT_TRUE(pumpUntil({&server, &first}, [&] { return first.count(TransportEvent::Kind::Connected) == 1; }));
  second.transport.connect();
  // The refused client sees only Disconnected, just as when nobody answers, and the server never
  // reports it at all.
  EXPECT_TRUE(pumpUntil({&server, &first, &second}, [&] { return second.count(TransportEvent::Kind::Disconnected) == 1; }));
  EXPECT_EQ(second.count(TransportEvent::Kind::Connected), 0);
  EXPECT_EQ(server.count(TransportEvent::Kind::Connected), 1);
}

TEST(NetUdpTransport, AClientBoundToAnotherLoopbackAddressGetsInBesideOneFrom127001) {
  UdpSettings s = onAFreePort();
  s.maxPeersPerAddress = 1;
  UdpSettings fromSecondAddress = s;
  // With one connection allowed per address, a second client can only get in if the server really
  // sees another source address.
  fromSecondAddress.localAddress = "127.0.0.2";
  Endpoint server(s), first(s), second(fromSecondAddress);
  ASSERT_TRUE(server.transport.listen());
  first.transport.connect();
  ASSERT_TRUE(pumpUntil({&server, &first}, [&] { return first.count(TransportEvent::Kind::Connected) == 1; }));
  ASSERT_TRUE(second.transport.connect());
  ASSERT_TRUE(pumpUntil({&server, &first, &second}, [&] {
    return second.count(TransportEvent::Kind::Connected) == 1 && server.count(TransportEvent::Kind::Connected) == 2;
  }));
  EXPECT_EQ(server.transport.describeConnection(server.lastConnection).rfind("127.0.0.2:", 0), 0u)
      << server.transport.describeConnection(server.lastConnection);
}

}  // namespace
}  // namespace rl
