#pragma once
// The relay's datagram logic, apart from sockets and threads: peers bind to an
// allocation with a connect token, then the node carries sealed datagrams
// between an allocation's host and its clients, opening each with the sender's
// key and sealing it again with the receiver's.
//
// The node keeps only live allocations (created by their host's first bind) and
// their bindings; everything else it needs is in the token, so any node that
// shares the relay secret can serve any allocation. An allocation ends when its
// host leaves or goes quiet for peerTimeoutSeconds; a client's binding ends the
// same way, and the host is told.
//
// Never answers a source that has not proved its key, and never answers with
// more bytes than the datagram that caused the answer. Not thread-safe.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/relay_endpoint.h"
#include "engine/net/relay_protocol.h"
#include "engine/net/relay_replay_window.h"
#include "engine/net/relay_udp_socket.h"
#include "server/relay/connect_token.h"
#include "server/relay/relay_drop.h"

namespace rl::relay {

struct RelayNodeSettings {
  /// A peer that sends nothing (not even a ping) for this long is unbound; a
  /// host's allocation ends with it.
  double peerTimeoutSeconds = 10;
  /// Live allocations at most; binds for more are dropped.
  size_t maxAllocations = 4096;
  /// Datagrams one bound peer may send per second on average, and at once: far
  /// above a game's (ENet at a 30 Hz tick sends well under a hundred a second),
  /// far below what would let one peer flood another through the relay.
  double peerPacketsPerSecond = 1000;
  double peerPacketBurst = 2000;
  /// Round-trip probes (engine/net/relay_probe.h) answered per second from
  /// every source together; beyond it they are dropped as rate limited.
  int probeAnswersPerSecond = 200;
};

struct RelayNodeStats {
  std::array<uint64_t, kDropCount> drops{};
  uint64_t datagrams = 0;        // every datagram handled, dropped or not
  uint64_t binds = 0;            // bindings made (rebinding counts again)
  uint64_t packetsRelayed = 0;   // data datagrams forwarded
  uint64_t bytesRelayed = 0;     // their bytes as sent on
  uint64_t allocationsOpened = 0;
  uint64_t allocationsClosed = 0;
  size_t liveAllocations = 0;
  size_t liveBindings = 0;

  uint64_t dropped(Drop d) const { return drops[static_cast<size_t>(d)]; }
  uint64_t droppedTotal() const;
};

class RelayNode {
 public:
  using Send = std::function<void(const UdpAddress& to, std::span<const uint8_t> datagram)>;

  RelayNode(const Key& relaySecret, RelayNodeSettings settings, Send send);

  /// One datagram from `from`, at `now` (seconds of a steady clock).
  void handle(const UdpAddress& from, std::span<const uint8_t> datagram, double now);
  /// Ends the bindings (and host allocations) that have been quiet too long.
  void expire(double now);

  bool isLive(const RelayAllocationId& allocation) const { return allocations_.contains(allocation); }
  RelayNodeStats stats() const;

  /// Called when an allocation ends (its host left or timed out).
  std::function<void(const RelayAllocationId&)> onAllocationClosed;
  /// Unix seconds, against which connect tokens expire; replaceable for tests.
  std::function<uint64_t()> unixClock;

 private:
  struct Binding {
    RelayAllocationId allocation{};
    Slot slot = 0;
    Role role = Role::Client;
    std::string playerId;
    UdpAddress address;
    Key key{};
    uint32_t session = 0;
    ReplayWindow received;
    uint64_t sent = 0;
    uint64_t bindSequence = 0;
    double lastHeard = 0;
    double budget = 0;  // datagrams it may still send now
    double budgetAt = 0;
  };
  struct Allocation {
    uint16_t maxClients = 0;
    std::map<Slot, uint32_t> sessions;  // slot → session; slot 0 is the host
  };

  void handleBind(const UdpAddress& from, std::span<const uint8_t> datagram, double now);
  /// A relay service asking whether an allocation is live (node_status.h).
  void handleStatus(const UdpAddress& from, std::span<const uint8_t> datagram);
  /// A player measuring the way to this node: the probe comes back as it came.
  void handleProbe(const UdpAddress& from, std::span<const uint8_t> datagram, double now);
  void handleSealed(const UdpAddress& from, std::span<const uint8_t> datagram, double now);
  void bindNew(const UdpAddress& from, const CheckedToken& token, uint64_t bindSequence, size_t causeSize,
               double now);
  void rebind(Binding& b, const UdpAddress& from, const CheckedToken& token, uint64_t bindSequence, size_t causeSize,
              double now);
  void forward(const Binding& from, Slot destination, size_t causeSize);
  /// Seals a body-less control datagram of `kind` to `to` about `slot`.
  void notify(Binding& to, Kind kind, Slot slot);
  void reply(Binding& to, Kind kind, size_t causeSize);
  void unbind(uint32_t session);
  void closeAllocation(const RelayAllocationId& allocation);
  Binding* bindingOf(const RelayAllocationId& allocation, Role role, const std::string& playerId);
  uint32_t newSession();
  /// Spends one datagram of the binding's budget; false when it has none left.
  bool spend(Binding& b, double now) const;
  void drop(Drop reason) { ++stats_.drops[static_cast<size_t>(reason)]; }

  Key secret_;
  Key control_;
  RelayNodeSettings settings_;
  Send send_;
  std::unordered_map<uint32_t, Binding> bindings_;  // by session
  std::map<RelayAllocationId, Allocation> allocations_;
  RelayNodeStats stats_;
  std::vector<uint8_t> plain_, out_;  // reused per datagram
  double probeSecond_ = -1;  // the whole second whose probes are being counted
  int probesAnswered_ = 0;
};

}  // namespace rl::relay
