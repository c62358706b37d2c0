#pragma once
// A relay node on loopback with a clock the test moves, endpoint data issued as
// the relay service would, and raw peers that send whatever a test wants.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/relay_endpoint.h"
#include "engine/net/relay_link.h"
#include "engine/net/relay_protocol.h"
#include "engine/net/relay_udp_socket.h"
#include "server/relay/connect_token.h"
#include "server/relay/relay_node_server.h"

namespace rl::test {

inline uint64_t unixNow() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

/// Polls `step` until `done` holds or about five seconds of real time pass (a
/// generous bound: a loaded test machine may be slow to schedule the node).
inline bool waitFor(const std::function<bool()>& done, const std::function<void()>& step = [] {}) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    step();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return done();
}

struct RelayOnLoopback {
  relay::Key secret = relay::randomKey();
  std::atomic<double> now{1000};
  relay::RelayNodeServer node{secret, [this] {
                                relay::RelayNodeServerSettings s;
                                s.listenAddress = "127.0.0.1";
                                s.node.peerTimeoutSeconds = 10;
                                // Test games run their clocks many times faster than real time, and
                                // send as many more datagrams a second as a game would.
                                s.node.peerPacketsPerSecond = s.node.peerPacketBurst = 1e6;
                                s.clock = [this] { return now.load(); };
                                return s;
                              }()};

  RelayOnLoopback() { EXPECT_TRUE(node.start()) << "the relay node could not bind a loopback port"; }

  /// Endpoint data for one peer of `allocation`, as the relay service issues it.
  RelayEndpoint endpoint(const RelayAllocationId& allocation, relay::Role role, std::string player,
                         uint16_t maxClients = 4, int64_t expiresIn = 60) const {
    relay::ConnectClaims c;
    c.allocationId = allocation;
    c.role = role;
    c.maxClients = maxClients;
    c.expiresAt = static_cast<uint64_t>(static_cast<int64_t>(unixNow()) + expiresIn);
    c.playerId = std::move(player);
    relay::IssuedToken t = relay::issueToken(secret, c);
    RelayEndpoint e;
    e.address = "127.0.0.1";
    e.port = node.port();
    e.allocationId = allocation;
    e.key = t.peerKey;
    e.connectData = std::move(t.token);
    e.isHost = role == relay::Role::Host;
    return e;
  }
  uint64_t drops(relay::Drop d) const { return node.stats().dropped(d); }
  /// Waits until the node has counted `count` drops for `reason`.
  bool dropped(relay::Drop reason, uint64_t count) const {
    return waitFor([&] { return drops(reason) >= count; });
  }
};

/// A peer that speaks the relay protocol by hand from its own loopback socket.
struct RawRelayPeer {
  RelayEndpoint endpoint;
  RelayUdpSocket socket;
  UdpAddress relay;
  uint32_t session = 0;
  relay::Slot slot = 0;
  uint64_t sent = 0;
  std::vector<std::vector<uint8_t>> sentDatagrams;

  explicit RawRelayPeer(RelayEndpoint e) : endpoint(std::move(e)) {
    EXPECT_TRUE(socket.open("127.0.0.1", 0));
    relay = *UdpAddress::resolve(endpoint.address, endpoint.port);
  }
  void sendRaw(std::span<const uint8_t> d) { socket.sendTo(relay, d); }
  std::vector<uint8_t> bindDatagram(uint64_t sequence = 1) const {
    return relay::encodeBind(endpoint.connectData, sequence, endpoint.key);
  }
  /// Binds and waits for the acknowledgement; false when none came.
  bool bind(uint64_t sequence = 1) {
    sendRaw(bindDatagram(sequence));
    std::optional<std::vector<uint8_t>> ack = receive();
    if (!ack) return false;
    const auto h = relay::decodeSealedHeader(*ack);
    std::vector<uint8_t> plain;
    if (!h || h->kind != relay::Kind::BindAck || !relay::open(*ack, relay::Direction::FromRelay, endpoint.key, plain))
      return false;
    session = h->session;
    slot = h->slot;
    return true;
  }
  std::vector<uint8_t> sealed(relay::Kind kind, relay::Slot to, std::span<const uint8_t> payload) {
    return relay::seal({kind, session, ++sent, to}, relay::Direction::ToRelay, payload, endpoint.key);
  }
  std::vector<uint8_t> sendData(relay::Slot to, std::vector<uint8_t> payload) {
    std::vector<uint8_t> d = sealed(relay::Kind::Data, to, payload);
    sendRaw(d);
    return d;
  }
  /// The next datagram within `ms`, as it came.
  std::optional<std::vector<uint8_t>> receive(int ms = 2000) {
    std::vector<uint8_t> buffer(2048);
    UdpAddress from;
    if (!socket.wait(ms)) return std::nullopt;
    std::optional<size_t> n = socket.receive(buffer, from);
    if (!n) return std::nullopt;
    buffer.resize(*n);
    return buffer;
  }
  /// The next Data payload and its source slot, skipping control datagrams.
  std::optional<std::pair<relay::Slot, std::vector<uint8_t>>> receiveData(int ms = 2000) {
    while (std::optional<std::vector<uint8_t>> d = receive(ms)) {
      const auto h = relay::decodeSealedHeader(*d);
      std::vector<uint8_t> plain;
      if (h && h->kind == relay::Kind::Data && relay::open(*d, relay::Direction::FromRelay, endpoint.key, plain))
        return std::pair{h->slot, plain};
    }
    return std::nullopt;
  }
};

}  // namespace rl::test
