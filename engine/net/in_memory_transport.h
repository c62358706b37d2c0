#pragma once
// Peers in one process: an InMemoryHub is the medium, each InMemoryTransport one
// peer's end of it. Servers listen under a name; clients connect to that name.
//
// The hub has a clock of its own that the owner advances (advance()), so delay
// and jitter are simulated, never waited for. With the default conditions every
// packet is deliverable at the receiver's next poll. Reliable packets are never
// lost and keep their order; unreliable ones may be lost (unreliableLoss) and are
// dropped when they would arrive after a newer one.
//
// The hub must outlive its transports. Single-threaded, like the rest of the layer.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/transport.h"

namespace rl {

struct LinkConditions {
  double delaySeconds = 0;    // one-way delay of every event
  double jitterSeconds = 0;   // extra delay drawn uniformly from [0, jitterSeconds]
  double unreliableLoss = 0;  // probability that an unreliable packet is lost
};

class InMemoryTransport;

class InMemoryHub {
 public:
  explicit InMemoryHub(uint64_t seed = 1) : random_(seed) {}
  InMemoryHub(const InMemoryHub&) = delete;
  InMemoryHub& operator=(const InMemoryHub&) = delete;

  void setConditions(LinkConditions c) { conditions_ = c; }
  const LinkConditions& conditions() const { return conditions_; }

  double now() const { return now_; }
  void advance(double seconds) { now_ += seconds; }

 private:
  friend class InMemoryTransport;
  struct Link {
    InMemoryTransport* end[2] = {nullptr, nullptr};
    ConnectionId id[2] = {0, 0};
    bool open = true;
    int endsHeld = 2;
    double lastReliableArrival[2] = {0, 0};  // indexed by receiving end
    uint32_t unreliableSent[2] = {0, 0};
    uint32_t unreliableDelivered[2] = {0, 0};
  };

  double arrivalTime();
  bool loseUnreliable();

  LinkConditions conditions_;
  double now_ = 0;
  std::mt19937_64 random_;
  std::map<std::string, InMemoryTransport*> listeners_;
  std::unordered_map<uint64_t, Link> links_;
  uint64_t nextLink_ = 1;
};

class InMemoryTransport : public Transport {
 public:
  /// A peer on hub; as a server it listens under address, as a client it connects to it.
  InMemoryTransport(InMemoryHub& hub, std::string address);
  ~InMemoryTransport() override;

  bool listen() override;
  bool connect() override;
  void send(ConnectionId connection, Delivery delivery, std::span<const uint8_t> packet) override;
  void flush() override {}
  bool poll(TransportEvent& event) override;
  void disconnect(ConnectionId connection) override;
  void close() override;
  TransportStats stats() const override { return stats_; }

 private:
  struct Arrival {
    TransportEvent::Kind kind;
    ConnectionId connection;
    uint64_t link;
    Delivery delivery;
    uint32_t sequence;  // unreliable packets only
    std::vector<uint8_t> payload;
  };
  /// Arrivals ordered by arrival time, then by the order they were sent.
  using Inbox = std::multimap<double, Arrival>;

  ConnectionId addConnection(uint64_t link);
  void deliver(double at, Arrival arrival);
  int sideOf(const InMemoryHub::Link& link) const { return link.end[0] == this ? 0 : 1; }
  void releaseLink(uint64_t link);

  InMemoryHub& hub_;
  std::string address_;
  bool listening_ = false;
  std::unordered_map<ConnectionId, uint64_t> connections_;
  ConnectionId nextConnection_ = 1;
  Inbox inbox_;
  std::vector<uint8_t> current_;
  TransportStats stats_;
};

}  // namespace rl
