#pragma once
// A UDP forwarder on loopback that makes the path between clients and a
// server as bad as asked: each datagram, either way, is lost with a given
// chance or held for a delay plus a random jitter, so datagrams also overtake
// each other. The test pumps it from its own loop; nothing runs on a thread.
//
// Clients send to port(); each client address gets a socket of its own towards
// the server, bound to an address 127.0.1.N of its own, so the server sees as
// many players as there are clients.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/net/raw_udp.h"

namespace rl::test {

struct Impairment {
  double loss = 0;          // chance that a datagram is dropped, each way
  double delayMs = 0;       // one way
  double jitterMs = 0;      // added to the delay, uniform in [0, jitterMs)
  uint64_t seed = 1;
};

class UdpImpairment {
 public:
  UdpImpairment(uint16_t serverPort, Impairment impairment)
      : serverPort_(serverPort), impairment_(impairment), random_(impairment.seed) {}

  bool ok() const { return front_.ok(); }
  /// Where clients send.
  uint16_t port() const { return front_.localPort(); }

  /// Moves everything that arrived into the queue and sends what is due.
  void pump() {
    const auto now = Clock::now();
    for (auto& [from, d] : front_.receiveFrom()) {
      Link& link = linkFor(from);
      schedule(now, {&link, true, std::move(d)});
    }
    for (auto& [client, link] : links_)
      for (auto& [from, d] : link->upstream->receiveFrom()) schedule(now, {link.get(), false, std::move(d)});
    while (!queue_.empty() && queue_.top().due <= now) {
      const Due& next = queue_.top();
      if (next.datagram.towardsServer) next.datagram.link->upstream->sendTo(serverPort_, next.datagram.bytes);
      else front_.sendTo(next.datagram.link->client.second, next.datagram.bytes, next.datagram.link->client.first);
      queue_.pop();
    }
  }

  uint64_t forwarded = 0, dropped = 0;

 private:
  using Clock = std::chrono::steady_clock;
  using Address = std::pair<std::string, uint16_t>;
  struct Link {
    Address client;
    std::unique_ptr<RawUdpSocket> upstream;
  };
  struct Datagram {
    Link* link;
    bool towardsServer;
    std::vector<uint8_t> bytes;
  };
  struct Due {
    Clock::time_point due;
    uint64_t order;
    Datagram datagram;
    bool operator>(const Due& o) const { return due != o.due ? due > o.due : order > o.order; }
  };

  Link& linkFor(const Address& client) {
    auto& link = links_[client];
    if (!link) {
      const std::string ip = "127.0.1." + std::to_string(links_.size());
      link = std::make_unique<Link>(Link{client, std::make_unique<RawUdpSocket>(ip)});
    }
    return *link;
  }

  void schedule(Clock::time_point now, Datagram d) {
    if (std::uniform_real_distribution<double>(0, 1)(random_) < impairment_.loss) {
      ++dropped;
      return;
    }
    const double ms = impairment_.delayMs + std::uniform_real_distribution<double>(0, impairment_.jitterMs)(random_);
    const auto due = now + std::chrono::microseconds(static_cast<int64_t>(ms * 1000));
    queue_.push({due, order_++, std::move(d)});
    ++forwarded;
  }

  uint16_t serverPort_;
  Impairment impairment_;
  std::mt19937_64 random_;
  RawUdpSocket front_;
  std::map<Address, std::unique_ptr<Link>> links_;
  std::priority_queue<Due, std::vector<Due>, std::greater<>> queue_;
  uint64_t order_ = 0;
};

}  // namespace rl::test
