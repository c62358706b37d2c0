/*
 * Builds and recognises the handshake datagrams, and picks the cookie and connect id out of ENet's
 * own connect command. Handshake checks compare exact sizes and a common six-byte header, while
 * the ENet readers work on raw offsets and test the length before each access.
 */
#include "engine/net/handshake_datagram.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace rl::handshake {
namespace {

constexpr std::array<uint8_t, 4> kMagic{0xFF, 0xFE, 'R', 'L'};
constexpr uint8_t kHelloType = 1, kChallengeType = 2;

uint16_t bigEndian16(std::span<const uint8_t> d, size_t at) { return static_cast<uint16_t>(d[at] << 8 | d[at + 1]); }
uint32_t bigEndian32(std::span<const uint8_t> d, size_t at) {
  return uint32_t{d[at]} << 24 | uint32_t{d[at + 1]} << 16 | uint32_t{d[at + 2]} << 8 | d[at + 3];
}

// The size test must come first, since it keeps the magic comparison and the reads of bytes 4 and
// 5 inside the datagram.
bool hasHeader(std::span<const uint8_t> d, uint8_t type) {
  return d.size() >= 6 && std::equal(kMagic.begin(), kMagic.end(), d.begin()) && d[4] == type && d[5] == kVersion;
}

}  // namespace

std::array<uint8_t, kHelloSize> hello() {
  std::array<uint8_t, kHelloSize> d{};
  std::copy(kMagic.begin(), kMagic.end(), d.begin());
  d[4] = kHelloType;
  d[5] = kVersion;
  return d;
}

std::array<uint8_t, kChallengeSize> challenge(uint32_t cookie) {
  std::array<uint8_t, kChallengeSize> d{};
  std::copy(kMagic.begin(), kMagic.end(), d.begin());
  d[4] = kChallengeType;
  d[5] = kVersion;
  for (int i = 0; i < 4; ++i) d[6 + i] = static_cast<uint8_t>(cookie >> (8 * i));
  return d;
}

bool isHandshake(std::span<const uint8_t> d) {
  return d.size() >= kMagic.size() && std::equal(kMagic.begin(), kMagic.end(), d.begin());
}

bool isHello(std::span<const uint8_t> d) { return d.size() == kHelloSize && hasHeader(d, kHelloType); }

std::optional<uint32_t> readChallenge(std::span<const uint8_t> d) {
  if (d.size() != kChallengeSize || !hasHeader(d, kChallengeType)) return std::nullopt;
  return uint32_t{d[6]} | uint32_t{d[7]} << 8 | uint32_t{d[8]} << 16 | uint32_t{d[9]} << 24;
}

// The mask keeps the low 12 bits, because ENet puts flags and session bits above them: 0x8FFF
// matches, while the handshake magic, read as 0xFFFE, gives 0xFFE and does not.
bool addressedToNoPeer(std::span<const uint8_t> d) {
  return d.size() >= 2 && (bigEndian16(d, 0) & ENET_PROTOCOL_MAXIMUM_PEER_ID) == ENET_PROTOCOL_MAXIMUM_PEER_ID;
}

std::optional<ConnectRequest> readConnectRequest(std::span<const uint8_t> d) {
  if (d.size() < 2) return std::nullopt;
  const uint16_t flags = bigEndian16(d, 0);
  if (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return std::nullopt;
  // ENet's header is two bytes of peer id and flags, plus two of sent time when flagged, so the
  // first command starts at byte 4 or 2.
  const size_t command = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
  if (d.size() < command + sizeof(ENetProtocolConnect)) return std::nullopt;
  if ((d[command] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return std::nullopt;
  uint32_t connectId = 0;  // kept by ENet as the bytes arrived
  std::memcpy(&connectId, d.data() + command + offsetof(ENetProtocolConnect, connectID), sizeof connectId);
  // ENet sends the user data in network byte order, so it is converted here, unlike the connect
  // id.
  return ConnectRequest{bigEndian32(d, command + offsetof(ENetProtocolConnect, data)), connectId};
}

}  // namespace rl::handshake
