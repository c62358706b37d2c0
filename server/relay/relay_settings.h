#pragma once
// Every setting of the relay service; the module binds them to the command line.
#include <cstdint>
#include <string>

#include "server/http/rate_limiter.h"
#include "server/relay/allocation_registry.h"
#include "server/relay/relay_node.h"

namespace rl::relay {

struct RelaySettings {
  /// Where the node's UDP socket binds, and its port. Peers learn the port from
  /// their endpoint data, so any free one does (the default) unless a firewall
  /// must let a known one through.
  std::string listenAddress = "127.0.0.1";
  uint16_t port = 0;
  /// The address peers are told to send to; empty: the listen address, or
  /// 127.0.0.1 when listening on every interface.
  std::string publicAddress;
  AllocationRegistrySettings allocations;
  /// The node's timeouts and budgets (its allocation cap is allocations.maxAllocations).
  RelayNodeSettings node;
  /// Requests of one player and of one address (then 429): join codes are
  /// short, so guessing them must be slow.
  http::RateLimit perPlayer{1, 10};
  http::RateLimit perAddress{5, 30};
};

}  // namespace rl::relay
