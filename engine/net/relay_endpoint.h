#pragma once
// Relay endpoint data: everything a peer needs to reach its relay allocation, as
// the relay service hands it out (to a host on creating an allocation, to a
// client on joining one by code).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/relay_protocol.h"

namespace rl {

using RelayAllocationId = std::array<uint8_t, 16>;

struct RelayEndpoint {
  /// The relay node's UDP address (numeric or a name) and port.
  std::string address;
  uint16_t port = 0;
  RelayAllocationId allocationId{};
  /// This peer's key for the allocation: seals every datagram to and from the relay.
  relay::Key key{};
  /// The connect token the relay checks when the peer binds; opaque to the peer.
  std::vector<uint8_t> connectData;
  bool isHost = false;
  /// How the transport talks to the relay; "dtls" (sealed datagrams) is the only one.
  std::string connectionType = "dtls";
};

inline constexpr const char* kRelayConnectionType = "dtls";

}  // namespace rl
