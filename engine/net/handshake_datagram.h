#pragma once
// The datagrams of the connect handshake in front of ENet, and what the server
// reads of ENet's own connect request. docs/udp-handshake.md describes the exchange.
//
// Hello (client -> server), kHelloSize bytes:  magic(4) type=1 version=1 zero padding
// Challenge (server -> client), kChallengeSize: magic(4) type=2 version=1 cookie(u32 LE)
// The magic begins 0xFF 0xFE: read as an ENet header that is peer id 0xFFE, which
// ENet never assigns, so a handshake datagram is never mistaken for ENet traffic.
// The hello is padded so that the challenge, the only answer an unverified
// source can get, is smaller than what it sent.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace rl::handshake {

inline constexpr uint8_t kVersion = 1;
inline constexpr size_t kHelloSize = 32;
inline constexpr size_t kChallengeSize = 10;

std::array<uint8_t, kHelloSize> hello();
std::array<uint8_t, kChallengeSize> challenge(uint32_t cookie);

/// Starts with the handshake magic: never handed to ENet.
bool isHandshake(std::span<const uint8_t> datagram);
bool isHello(std::span<const uint8_t> datagram);
/// The cookie of a well-formed challenge.
std::optional<uint32_t> readChallenge(std::span<const uint8_t> datagram);

/// What ENet's connect command carries that the server checks.
struct ConnectRequest {
  uint32_t cookie;     // the connect's user data field
  uint32_t connectId;  // the client's id for this attempt, as ENet keeps it; its resends repeat it
};

/// An ENet datagram addressed to no peer yet (peer id 0xFFF): the only kind that
/// makes ENet set up a new connection.
bool addressedToNoPeer(std::span<const uint8_t> datagram);
/// For such a datagram, its connect command; nothing when it holds none (then
/// ENet would drop it anyway) or is compressed.
std::optional<ConnectRequest> readConnectRequest(std::span<const uint8_t> datagram);

}  // namespace rl::handshake
