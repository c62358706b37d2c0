// What the relay costs: round trips on loopback through a relay node beside the
// same round trips sent directly, and how many datagrams one core forwards.
//
// Round trips echo a 64-byte payload: a client sends it, the far end answers
// with it, the client waits for the answer. Each pair does the same work on
// both sides; only the path differs:
//   - datagrams: RelayLink → node → RelayLink against two plain UDP sockets
//     sending datagrams of the same size (the sealed size);
//   - transports: the networking layer's transports (ENet channels) over the
//     relay against ENet over UDP directly, unreliable packets.
// The forwarding figures run the node's datagram logic on one thread: open,
// check, seal again, and either hand the datagram on (logic alone) or send it
// on a UDP socket (what a node's thread does, the kernel's send included).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/net/relay_link.h"
#include "engine/net/relay_transport.h"
#include "engine/net/udp_transport.h"
#include "server/relay/connect_token.h"
#include "server/relay/relay_node.h"
#include "server/relay/relay_node_server.h"

namespace rl {
namespace {

using namespace relay;

const std::vector<uint8_t> kPayload(64, 0x5a);

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// Spins `step` until `done` holds; false after two seconds.
bool spinUntil(const std::function<bool()>& done, const std::function<void()>& step) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    step();
  }
  return true;
}

/// A node whose peers' budgets never run out (still checked per datagram).
RelayNodeSettings unlimited() {
  RelayNodeSettings s;
  s.peerPacketsPerSecond = s.peerPacketBurst = 1e12;
  return s;
}

struct RelayOnLoopback {
  Key secret = randomKey();
  // Round trips back to back send far more than a game's datagrams a second: no budget.
  RelayNodeServer node{secret, [] {
                         RelayNodeServerSettings s;
                         s.listenAddress = "127.0.0.1";
                         s.node = unlimited();
                         return s;
                       }()};
  RelayAllocationId allocation = randomAllocationId();

  RelayOnLoopback() { node.start(); }
  RelayEndpoint endpoint(Role role, const char* player) const {
    IssuedToken t = issueToken(secret, {allocation, role, 4, ~uint64_t{0} >> 1, player});
    return {"127.0.0.1", node.port(), allocation, t.peerKey, t.token, role == Role::Host, kRelayConnectionType};
  }
};

void BM_RoundTripDatagramsThroughTheRelay(benchmark::State& state) {
  RelayOnLoopback relay;
  RelayLink host(relay.endpoint(Role::Host, "host")), client(relay.endpoint(Role::Client, "client"));
  host.start();
  client.start();
  bool echoed = false;
  auto pumpHost = [&] {
    host.poll(steadySeconds(), [&](const RelayLink::Event& e) {
      if (e.kind == RelayLink::Event::Kind::Data) host.send(e.slot, e.payload);
    });
  };
  auto pumpClient = [&] {
    client.poll(steadySeconds(), [&](const RelayLink::Event& e) { echoed |= e.kind == RelayLink::Event::Kind::Data; });
  };
  if (!spinUntil([&] { return host.state() == RelayLink::State::Bound; }, pumpHost) ||
      !spinUntil([&] { return client.state() == RelayLink::State::Bound; }, [&] { pumpHost(), pumpClient(); }))
    return state.SkipWithError("the relay never bound");
  for (auto _ : state) {
    echoed = false;
    client.send(kHostSlot, kPayload);
    if (!spinUntil([&] { return echoed; }, [&] { pumpHost(), pumpClient(); }))
      return state.SkipWithError("an echo never came back");
  }
  state.counters["datagram_bytes"] = double(kPayload.size() + kSealedOverhead);
}
BENCHMARK(BM_RoundTripDatagramsThroughTheRelay)->UseRealTime();

void BM_RoundTripDatagramsDirect(benchmark::State& state) {
  RelayUdpSocket a, b;
  a.open("127.0.0.1", 0);
  b.open("127.0.0.1", 0);
  const UdpAddress toB = *UdpAddress::resolve("127.0.0.1", b.localPort());
  const std::vector<uint8_t> datagram(kPayload.size() + kSealedOverhead, 0x5a);  // the sealed size
  std::vector<uint8_t> buffer(2048);
  UdpAddress from;
  for (auto _ : state) {
    a.sendTo(toB, datagram);
    std::optional<size_t> got;
    while (!(got = b.receive(buffer, from))) {
    }
    b.sendTo(from, std::span(buffer).first(*got));
    while (!a.receive(buffer, from)) {
    }
  }
  state.counters["datagram_bytes"] = double(datagram.size());
}
BENCHMARK(BM_RoundTripDatagramsDirect)->UseRealTime();

/// Echoes unreliable packets between two connected transports.
void roundTripTransports(benchmark::State& state, Transport& server, Transport& client) {
  ConnectionId atServer = 0, atClient = 0;
  bool echoed = false;
  TransportEvent e;
  auto pump = [&] {
    while (server.poll(e)) {
      if (e.kind == TransportEvent::Kind::Connected) atServer = e.connection;
      if (e.kind == TransportEvent::Kind::Data) server.send(e.connection, Delivery::Unreliable, e.payload);
    }
    server.flush();
    while (client.poll(e)) {
      if (e.kind == TransportEvent::Kind::Connected) atClient = e.connection;
      echoed |= e.kind == TransportEvent::Kind::Data;
    }
    client.flush();
  };
  if (!spinUntil([&] { return atServer && atClient; }, pump)) return state.SkipWithError("never connected");
  const TransportStats before = client.stats();
  for (auto _ : state) {
    echoed = false;
    client.send(atClient, Delivery::Unreliable, kPayload);
    client.flush();
    if (!spinUntil([&] { return echoed; }, pump)) return state.SkipWithError("an echo never came back");
  }
  const TransportStats after = client.stats();
  state.counters["client_bytes_per_trip"] = benchmark::Counter(
      double(after.bytesSent - before.bytesSent + after.bytesReceived - before.bytesReceived),
      benchmark::Counter::kAvgIterations);
}

void BM_RoundTripTransportThroughTheRelay(benchmark::State& state) {
  RelayOnLoopback relay;
  RelayTransport server, client;
  server.setRelayServerData(relay.endpoint(Role::Host, "host"));
  client.setRelayServerData(relay.endpoint(Role::Client, "client"));
  server.listen();
  client.connect();
  roundTripTransports(state, server, client);
}
BENCHMARK(BM_RoundTripTransportThroughTheRelay)->UseRealTime();

void BM_RoundTripTransportDirect(benchmark::State& state) {
  UdpSettings s;
  s.port = 0;
  UdpTransport server(s);
  server.listen();
  s.port = server.localPort();
  UdpTransport client(s);
  client.connect();
  roundTripTransports(state, server, client);
}
BENCHMARK(BM_RoundTripTransportDirect)->UseRealTime();

/// A node with one bound host and client, the client's data datagrams sealed in
/// advance. One client sends here what a whole node's peers would: no budget.
struct ForwardingNode {
  Key secret = randomKey();
  RelayAllocationId allocation = randomAllocationId();
  RelayNode::Send send;
  RelayNode node;
  UdpAddress hostAddress = *UdpAddress::resolve("127.0.0.1", 4000);
  UdpAddress clientAddress = *UdpAddress::resolve("127.0.0.1", 4001);
  std::vector<std::vector<uint8_t>> datagrams;

  ForwardingNode(RelayNode::Send sendOn, size_t payload, size_t count)
      : node(secret, unlimited(), [this](const UdpAddress& to, std::span<const uint8_t> d) { send(to, d); }) {
    std::vector<std::vector<uint8_t>> acks;
    send = [&](const UdpAddress&, std::span<const uint8_t> d) { acks.emplace_back(d.begin(), d.end()); };
    IssuedToken host = issueToken(secret, {allocation, Role::Host, 4, ~uint64_t{0} >> 1, "host"});
    IssuedToken client = issueToken(secret, {allocation, Role::Client, 4, ~uint64_t{0} >> 1, "client"});
    node.handle(hostAddress, encodeBind(host.token, 1, host.peerKey), 0);
    node.handle(clientAddress, encodeBind(client.token, 1, client.peerKey), 0);
    const uint32_t session = decodeSealedHeader(acks.at(1))->session;
    const std::vector<uint8_t> body(payload, 7);
    for (uint64_t seq = 1; seq <= count; ++seq)
      datagrams.push_back(seal({Kind::Data, session, seq, kHostSlot}, Direction::ToRelay, body, client.peerKey));
    send = std::move(sendOn);
  }
};

/// Each datagram is sealed beforehand with its own sequence (the node refuses replays).
constexpr size_t kForwardBatch = 100000;

void forward(benchmark::State& state, ForwardingNode& f) {
  size_t next = 0;
  for (auto _ : state) {
    if (next == f.datagrams.size()) return state.SkipWithError("ran out of sealed datagrams");
    f.node.handle(f.clientAddress, f.datagrams[next++], 1);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * int64_t(f.datagrams[0].size()));
  if (f.node.stats().droppedTotal() != 0) state.SkipWithError("the node dropped honest datagrams");
}

void BM_ForwardPerCoreLogic(benchmark::State& state) {
  ForwardingNode f([](const UdpAddress&, std::span<const uint8_t> d) { benchmark::DoNotOptimize(d.data()); },
                   size_t(state.range(0)), kForwardBatch);
  forward(state, f);
}
BENCHMARK(BM_ForwardPerCoreLogic)->Arg(64)->Arg(200)->Arg(1200)->Iterations(kForwardBatch);

void BM_ForwardPerCoreWithSocket(benchmark::State& state) {
  RelayUdpSocket out, sink;
  out.open("127.0.0.1", 0);
  sink.open("127.0.0.1", 0);
  const UdpAddress sinkAddress = *UdpAddress::resolve("127.0.0.1", sink.localPort());
  std::atomic<bool> draining{true};
  std::thread drain([&] {
    std::vector<uint8_t> buffer(2048);
    UdpAddress from;
    while (draining)
      if (sink.wait(10))
        while (sink.receive(buffer, from)) {
        }
  });
  ForwardingNode f([&](const UdpAddress&, std::span<const uint8_t> d) { out.sendTo(sinkAddress, d); },
                   size_t(state.range(0)), kForwardBatch);
  forward(state, f);
  draining = false;
  drain.join();
}
BENCHMARK(BM_ForwardPerCoreWithSocket)->Arg(64)->Arg(200)->Arg(1200)->Iterations(kForwardBatch);

}  // namespace
}  // namespace rl
