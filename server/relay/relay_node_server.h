#pragma once
// A relay node on a UDP socket: one thread reads datagrams and hands them to a
// RelayNode, and ends quiet bindings a few times a second. The other threads
// (the relay service's HTTP handlers, metrics) ask it what is live.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/relay/relay_node.h"

namespace rl::relay {

struct RelayNodeServerSettings {
  std::string listenAddress = "0.0.0.0";
  uint16_t port = 0;  // 0: any free port
  RelayNodeSettings node;
  /// Steady seconds; replaceable so tests can move time without waiting.
  std::function<double()> clock;
};

class RelayNodeServer {
 public:
  RelayNodeServer(const Key& relaySecret, RelayNodeServerSettings settings);
  ~RelayNodeServer();
  RelayNodeServer(const RelayNodeServer&) = delete;
  RelayNodeServer& operator=(const RelayNodeServer&) = delete;

  /// Binds and starts the thread; false when the address cannot be bound.
  bool start();
  /// Stops the thread; live allocations are forgotten (their peers time out).
  void stop();
  uint16_t port() const { return socket_.localPort(); }

  bool isLive(const RelayAllocationId& allocation) const;
  RelayNodeStats stats() const;
  /// Called on the node's thread, outside its lock, when an allocation ends.
  void setOnAllocationClosed(std::function<void(const RelayAllocationId&)> callback);
  /// Called on the node's thread, outside its lock, a few times a second with the node's figures.
  void setStatsListener(std::function<void(const RelayNodeStats&)> listener);
  /// Replaces the Unix clock tokens expire against (tests).
  void setUnixClock(std::function<uint64_t()> clock);

 private:
  void run();
  /// Reads and handles every waiting datagram; true when it was time to expire (and report).
  bool handleWaiting(std::span<uint8_t> buffer, double& lastExpire);
  void report(bool withStats);

  RelayNodeServerSettings settings_;
  RelayUdpSocket socket_;
  mutable std::mutex mutex_;
  RelayNode node_;
  std::vector<RelayAllocationId> closed_;  // ended since the last report
  std::function<void(const RelayAllocationId&)> onClosed_;
  std::function<void(const RelayNodeStats&)> onStats_;
  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace rl::relay
