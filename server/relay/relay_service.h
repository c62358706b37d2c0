#pragma once
// The relay service's HTTP routes over an allocation registry and a relay node.
// Every route needs a sign-in token for the relay; the player is the token's.
//
//   POST /v1/relay/allocations               {"maxConnections": 5, "region": "..."?}
//        201 {"allocationId", "region", "endpoint": <relay endpoint data of the host>}
//   POST /v1/relay/allocations/{id}/join-code
//        200 {"joinCode": "ABCD2345"}; 404 once the allocation is gone; 403 unless the caller is its host
//   POST /v1/relay/join                      {"joinCode": "..."}
//        200 {"allocationId", "region", "endpoint": <relay endpoint data of a client>}; 404 for an unknown code
//
// Failures carry {"error": text}. Metrics: allocations, relayed packets and
// bytes, drops by reason (rl_relay_*).
#include <memory>

#include "server/auth/access_token.h"
#include "server/http/metrics.h"
#include "server/http/rate_limiter.h"
#include "server/http/router.h"
#include "server/relay/allocation_registry.h"
#include "server/relay/relay_node_server.h"
#include "server/relay/relay_settings.h"

namespace spdlog { class logger; }

namespace rl::relay {

class RelayService {
 public:
  /// Starts the node; throws std::runtime_error when its UDP port cannot be bound.
  RelayService(const Key& relaySecret, const RelaySettings& settings, const auth::TokenVerifier& tokens,
               http::Metrics& metrics, std::shared_ptr<spdlog::logger> log);
  ~RelayService();

  void addRoutes(http::Router& router);
  void stop();
  uint16_t nodePort() const { return node_.port(); }

 private:
  http::Response create(http::Request& request);
  http::Response joinCode(http::Request& request);
  http::Response join(http::Request& request);
  std::string caller(const http::Request& request);
  void publishStats(const RelayNodeStats& now);

  const auth::TokenVerifier& tokens_;
  http::Metrics& metrics_;
  std::shared_ptr<spdlog::logger> log_;
  http::RateLimiter perPlayer_, perAddress_;
  RelayNodeServer node_;
  AllocationRegistry registry_;
  RelayNodeStats published_;  // what the counters hold (node thread only)
};

}  // namespace rl::relay
