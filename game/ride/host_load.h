#pragma once
// A host's load over a window of real time: how long its frames took and how
// many bytes its session put on and took off the wire, per remote bike.
//
// Every byte a player's connection carries counts: the transport's datagrams
// as sent and received (ENet's or the relay's headers, acknowledgements,
// keep-alives included) plus the 28 bytes of IPv4 and UDP header each.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/transport.h"

namespace rl {

/// IPv4 (20 bytes) and UDP (8 bytes) headers of one datagram.
inline constexpr uint64_t kIpUdpHeaderBytes = 28;

/// Bytes both ways on the wire that `stats` counts, IP and UDP headers included.
uint64_t wireBytes(const TransportStats& stats);

class HostLoad {
 public:
  explicit HostLoad(double windowSeconds) : window_(windowSeconds) {}

  /// One frame's work, in seconds.
  void frameTook(double seconds) { frames_.push_back(seconds); }
  /// At real time `now`, with the transport's totals so far and the remote bikes
  /// in the city: the line for the window that has just ended, if one has.
  std::optional<std::string> lineWhenDue(double now, const TransportStats& totals, int remoteBikes);

 private:
  double window_;
  std::optional<double> windowStart_;
  uint64_t wireAtStart_ = 0;
  std::vector<double> frames_;
};

}  // namespace rl
