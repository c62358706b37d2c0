#pragma once
// The datagrams between a relay node and its peers (a session's host and
// clients). Every datagram opens with its kind; everything a peer and the relay
// exchange after binding is sealed with the peer's key (ChaCha20-Poly1305,
// libsodium), so the relay drops altered, replayed and spoofed packets before
// they reach anyone.
//
//   Bind     kind | token length u16 | token | bind sequence u64 | proof[16]
//            The token is the relay's own opaque connect data; the proof is a keyed
//            hash with the peer key over everything before it, so only the holder
//            of the key can bind with the token, and a replayed bind is stale.
//   Sealed   kind | session u32 | sequence u64 | slot u16 | ciphertext | tag[16]
//            Session names the binding (the relay assigns it in BindAck). Slot is
//            the far end: to the relay, the destination (0 the host, 1.. a client);
//            from the relay, the source. The header is the additional data; the
//            nonce is the direction and the sequence.
//
// Sizes: every answer of the relay is no larger than the datagram that caused it.
// A BindAck is a sealed header with an empty body (31 bytes) and a Bind carries a
// token of at least kMinTokenSize, so it is at least 59 bytes; a Pong is exactly
// the size of its Ping. The relay checks the rule again before every answer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rl::relay {

enum class Kind : uint8_t {
  Bind = 1,        // peer → relay
  BindAck = 2,     // relay → peer: bound; the header's session and slot are the peer's own
  Data = 3,        // both ways: a payload between host and a client
  Ping = 4,        // peer → relay: keeps the binding alive
  Pong = 5,        // relay → peer
  PeerJoined = 6,  // relay → host: a client bound to the slot
  PeerLeft = 7,    // relay → host: the client of the slot left or timed out
  Leave = 8,       // peer → relay: ends the binding
};

/// Sealed datagrams carry one direction in their nonce, so a packet the relay
/// sent can never be replayed back to it as the peer's.
enum class Direction : uint32_t { ToRelay = 1, FromRelay = 2 };

using Key = std::array<uint8_t, 32>;
using Slot = uint16_t;
inline constexpr Slot kHostSlot = 0;

inline constexpr size_t kKindSize = 1;
inline constexpr size_t kSealedHeaderSize = 1 + 4 + 8 + 2;
inline constexpr size_t kTagSize = 16;
inline constexpr size_t kSealedOverhead = kSealedHeaderSize + kTagSize;
inline constexpr size_t kProofSize = 16;
inline constexpr size_t kMinTokenSize = 32;
inline constexpr size_t kMaxTokenSize = 256;
/// The largest datagram either side sends or accepts: payloads travel in single
/// datagrams below a typical path MTU, which the layer above keeps to.
inline constexpr size_t kMaxDatagram = 1400;
inline constexpr size_t kMaxPayload = kMaxDatagram - kSealedOverhead;

struct SealedHeader {
  Kind kind = Kind::Data;
  uint32_t session = 0;
  uint64_t sequence = 0;
  Slot slot = 0;
};

struct BindRequest {
  std::span<const uint8_t> token;
  uint64_t bindSequence = 0;
  /// Everything the proof covers (the datagram without its proof).
  std::span<const uint8_t> signedPart;
  std::span<const uint8_t> proof;
};

/// Readies libsodium; idempotent and thread-safe. Both ends call it before their first packet.
void initCrypto();

/// The kind of a datagram, or nothing for an empty one or an unknown kind.
std::optional<Kind> kindOf(std::span<const uint8_t> datagram);
bool isSealedKind(Kind kind);

/// Reads a Bind; nothing when it is truncated, oversized or its lengths disagree.
std::optional<BindRequest> decodeBind(std::span<const uint8_t> datagram);
std::vector<uint8_t> encodeBind(std::span<const uint8_t> token, uint64_t bindSequence, const Key& peerKey);
bool bindProofValid(const BindRequest& bind, const Key& peerKey);

/// Reads a sealed datagram's header; nothing when it is shorter than header and
/// tag, longer than kMaxDatagram, or not a sealed kind.
std::optional<SealedHeader> decodeSealedHeader(std::span<const uint8_t> datagram);
/// Header, encrypted payload and tag.
std::vector<uint8_t> seal(const SealedHeader& header, Direction direction, std::span<const uint8_t> payload,
                          const Key& key);
/// Seals into `out` (resized); avoids an allocation per packet on hot paths.
void sealInto(std::vector<uint8_t>& out, const SealedHeader& header, Direction direction,
              std::span<const uint8_t> payload, const Key& key);
/// Decrypts a sealed datagram whose header decoded; false when the tag does not
/// match (altered, wrong key, wrong direction). `payload` is resized to the plaintext.
bool open(std::span<const uint8_t> datagram, Direction direction, const Key& key, std::vector<uint8_t>& payload);

}  // namespace rl::relay
