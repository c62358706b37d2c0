// The in-process medium: connections, ordering, simulated delay and loss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/in_memory_transport.h"

namespace rl {
namespace {

// Holds its own copy of the payload, because drain() reuses one TransportEvent for every poll.
struct Received {
  TransportEvent::Kind kind;
  ConnectionId connection;
  Delivery delivery;
  std::vector<uint8_t> bytes;
};

// Empties the queue, so each event is seen once: a second call returns only what has arrived
// since.
std::vector<Received> drain(Transport& t) {
  std::vector<Received> out;
  TransportEvent e;
  while (t.poll(e)) out.push_back({e.kind, e.connection, e.delivery, {e.payload.begin(), e.payload.end()}});
  return out;
}

std::vector<uint8_t> packet(uint8_t v) { return {v}; }

/// A server and one connected client; connection ids taken from their Connected events.
struct Pair {
  // The hub is declared before the transports that refer to it, so it is built first and destroyed
  // last.
  InMemoryHub hub;
  InMemoryTransport server{hub, "host"};
  InMemoryTransport client{hub, "host"};
  // Each end has its own id for the shared connection: the client sends with toServer, the server
  // with toClient.
  ConnectionId toServer = 0, toClient = 0;

  // Conditions must be set before this call, since it advances the clock by the longest possible
  // delay to let both Connected events arrive. A failed ASSERT leaves only this function, not the
  // test that called it.
  void connect() {
    ASSERT_TRUE(server.listen());
    ASSERT_TRUE(client.connect());
    hub.advance(hub.conditions().delaySeconds + hub.conditions().jitterSeconds);
    auto s = drain(server), c = drain(client);
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(c.size(), 1u);
    ASSERT_EQ(s[0].kind, TransportEvent::Kind::Connected);
    ASSERT_EQ(c[0].kind, TransportEvent::Kind::Connected);
    toClient = s[0].connection, toServer = c[0].connection;
  }
  // Drains the client completely: connects and disconnects are discarded, so a test that needs
  // them must call drain() itself.
  std::vector<uint8_t> dataAtClient() {
    std::vector<uint8_t> values;
    for (auto& r : drain(client))
      if (r.kind == TransportEvent::Kind::Data) values.push_back(r.bytes.at(0));
    return values;
  }
};

// Without simulated delay, packets can be polled without advancing the hub. The byte counts cover
// payload only: three packets of one byte make 3.
TEST(NetInMemoryTransport, CarriesPacketsBothWaysInOrder) {
  Pair p;
  p.connect();
  for (uint8_t i = 1; i <= 3; ++i) p.client.send(p.toServer, Delivery::Reliable, packet(i));
  p.server.send(p.toClient, Delivery::Unreliable, packet(9));
  auto atServer = drain(p.server);
  ASSERT_EQ(atServer.size(), 3u);
  for (uint8_t i = 0; i < 3; ++i) {
    EXPECT_EQ(atServer[i].bytes, packet(i + 1));
    EXPECT_EQ(atServer[i].connection, p.toClient);
    EXPECT_EQ(atServer[i].delivery, Delivery::Reliable);
  }
  EXPECT_EQ(p.dataAtClient(), packet(9));
  EXPECT_EQ(p.client.stats().bytesSent, 3u);
  EXPECT_EQ(p.server.stats().bytesReceived, 3u);
}

// connect() returns true even when nobody listens and the failure arrives as a Disconnected event;
// listen() reports a taken name at once through its result.
TEST(NetInMemoryTransport, ConnectingToNobodyFails) {
  InMemoryHub hub;
  InMemoryTransport client(hub, "nobody");
  EXPECT_TRUE(client.connect());
  auto events = drain(client);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, TransportEvent::Kind::Disconnected);

  InMemoryTransport first(hub, "taken"), second(hub, "taken");
  EXPECT_TRUE(first.listen());
  EXPECT_FALSE(second.listen()) << "one listener per name";
}

TEST(NetInMemoryTransport, DelayHoldsPacketsUntilTheHubClockReachesThem) {
  Pair p;
  p.hub.setConditions({.delaySeconds = 0.1});
  p.connect();
  p.server.send(p.toClient, Delivery::Reliable, packet(1));
  // The packet is due 0.1 s after it was sent, so it is still held at 0.05 s and released by the
  // second step.
  p.hub.advance(0.05);
  EXPECT_TRUE(p.dataAtClient().empty());
  p.hub.advance(0.05);
  EXPECT_EQ(p.dataAtClient(), packet(1));
}

// Sends leave 0.01 s apart but may be delayed by up to 0.2 s extra, so a packet can be overtaken
// by many later ones. Reliable packets must all arrive in order; unreliable ones that come too
// late are discarded.
TEST(NetInMemoryTransport, JitterNeverReordersReliableAndNeverDeliversStaleUnreliable) {
  Pair p;
  p.hub.setConditions({.delaySeconds = 0.05, .jitterSeconds = 0.2});
  p.connect();
  std::vector<uint8_t> reliable, unreliable;
  for (uint8_t i = 1; i <= 100; ++i) {
    p.server.send(p.toClient, Delivery::Reliable, packet(i));
    p.server.send(p.toClient, Delivery::Unreliable, packet(i));
    p.hub.advance(0.01);
    for (auto& r : drain(p.client))
      (r.delivery == Delivery::Reliable ? reliable : unreliable).push_back(r.bytes[0]);
  }
  // The longest possible delay is 0.25 s, so one second brings in everything still on its way.
  p.hub.advance(1);
  for (auto& r : drain(p.client)) (r.delivery == Delivery::Reliable ? reliable : unreliable).push_back(r.bytes[0]);

  ASSERT_EQ(reliable.size(), 100u);
  for (size_t i = 0; i < reliable.size(); ++i) EXPECT_EQ(reliable[i], i + 1);
  EXPECT_LT(unreliable.size(), 100u) << "jitter this large overtakes some packets";
  EXPECT_TRUE(std::is_sorted(unreliable.begin(), unreliable.end()));
  // is_sorted accepts equal neighbours, so duplicates need this check of their own.
  EXPECT_EQ(std::adjacent_find(unreliable.begin(), unreliable.end()), unreliable.end());
}

TEST(NetInMemoryTransport, LossDropsOnlyUnreliablePackets) {
  Pair p;
  p.hub.setConditions({.unreliableLoss = 0.5});
  p.connect();
  int reliable = 0, unreliable = 0;
  for (int i = 0; i < 400; ++i) {
    p.server.send(p.toClient, Delivery::Reliable, packet(1));
    p.server.send(p.toClient, Delivery::Unreliable, packet(2));
    for (auto& r : drain(p.client)) (r.delivery == Delivery::Reliable ? reliable : unreliable)++;
  }
  EXPECT_EQ(reliable, 400);
  // Half of 400 is 200. With independent losses the standard deviation is 10, so these bounds lie
  // eight deviations away and chance alone will practically never cross them.
  EXPECT_GT(unreliable, 120);
  EXPECT_LT(unreliable, 280);
}

// The disconnect travels like a packet: it waits out the delay and comes after data sent earlier,
// while the closing end drops the connection at once.
TEST(NetInMemoryTransport, DisconnectReachesTheOtherEndAfterWhatWasSentBefore) {
  Pair p;
  p.hub.setConditions({.delaySeconds = 0.1});
  p.connect();
  p.server.send(p.toClient, Delivery::Reliable, packet(1));
  p.server.disconnect(p.toClient);
  p.server.send(p.toClient, Delivery::Reliable, packet(2));  // ignored: the connection is gone
  p.client.send(p.toServer, Delivery::Reliable, packet(3));  // still in flight towards a closed end
  p.hub.advance(0.2);

  auto atClient = drain(p.client);
  ASSERT_EQ(atClient.size(), 2u);
  EXPECT_EQ(atClient[0].bytes, packet(1));
  EXPECT_EQ(atClient[1].kind, TransportEvent::Kind::Disconnected);
  EXPECT_TRUE(drain(p.server).empty()) << "the end that disconnects gets no event";
  // The client has now seen the disconnect, so sending on the old id must simply have no effect.
  p.client.send(p.toServer, Delivery::Reliable, packet(4));
  EXPECT_TRUE(drain(p.server).empty());
}

TEST(NetInMemoryTransport, ADestroyedTransportDisconnectsItsPeers) {
  InMemoryHub hub;
  InMemoryTransport server(hub, "host");
  ASSERT_TRUE(server.listen());
  {
    InMemoryTransport client(hub, "host");
    client.connect();
    drain(client);
    // Takes the Connected event out of the queue, so that the only event left after the scope ends
    // is the one caused by the client's destruction.
    drain(server);
  }
  auto events = drain(server);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, TransportEvent::Kind::Disconnected);

  server.close();
  InMemoryTransport late(hub, "host");
  late.connect();
  EXPECT_EQ(drain(late).at(0).kind, TransportEvent::Kind::Disconnected) << "a closed server stops listening";
}

}  // namespace
}  // namespace rl
