#pragma once
// A round trip to a relay node that needs no allocation: how the lobby list
// tells the player how far each session's relay is.
//
//   Probe   kind 0x50 | nonce[8]     9 bytes, peer → relay
//   Echo    kind 0x51 | nonce[8]     9 bytes, relay → peer
//
// The echo is exactly as large as the probe, so the relay cannot be used to
// amplify traffic, and it carries nothing but the peer's own nonce. The relay
// answers a limited number of probes a second in all (relay_node.h).
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/net/relay_udp_socket.h"

namespace rl::relay {

inline constexpr uint8_t kProbeKind = 0x50;
inline constexpr uint8_t kProbeEchoKind = 0x51;
inline constexpr size_t kProbeSize = 9;
using ProbeNonce = std::array<uint8_t, 8>;
using ProbeDatagram = std::array<uint8_t, kProbeSize>;

ProbeDatagram encodeProbe(uint8_t kind, const ProbeNonce& nonce);
/// The nonce of a datagram of exactly kProbeSize bytes and that kind; nothing for anything else.
std::optional<ProbeNonce> decodeProbe(uint8_t kind, std::span<const uint8_t> datagram);

}  // namespace rl::relay

namespace rl {

/// One measured round trip to a relay node, polled from the main thread (the
/// arrival is taken from the kernel's receive stamp, so a slow frame does not
/// lengthen it). The
/// probe goes out at start() and again every kResendSeconds until an echo
/// with its nonce comes or kGiveUpSeconds pass. Only numeric addresses are
/// probed: resolving a name could stall the caller.
class RelayProbe {
 public:
  static constexpr double kResendSeconds = 0.5;
  static constexpr double kGiveUpSeconds = 2.0;
  using Clock = std::chrono::steady_clock;

  /// False (and nothing is sent) when `numericHost` is not an IPv4 or IPv6 address or no socket opens.
  bool start(const std::string& numericHost, uint16_t port);
  /// Reads what arrived and resends when due: the round trip in seconds once
  /// the echo came (the same value on every later call), nothing before.
  std::optional<double> poll();
  /// No echo came in time (or the probe never started): nothing will come.
  bool gaveUp() const { return gaveUp_; }

 private:
  void send();

  RelayUdpSocket socket_;
  UdpAddress node_;
  relay::ProbeNonce nonce_{};
  Clock::time_point firstSent_, lastSent_;
  std::chrono::system_clock::time_point lastSentWall_;
  std::optional<double> roundTrip_;
  bool gaveUp_ = true;
};

}  // namespace rl
