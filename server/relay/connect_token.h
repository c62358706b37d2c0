#pragma once
// Connect tokens: what the relay service hands a peer (as its endpoint data's
// connect data) and the relay node checks when the peer binds.
//
// A node keeps nothing about an allocation until its first bind, so any node
// that shares the relay secret can serve it: the allocation key is derived from
// the secret and the allocation id, the token is signed with the allocation key,
// and the peer key (which seals the peer's datagrams) is derived from the
// allocation key and the token's signature. The service tells the peer its key;
// the node derives the same one from the token.
//
//   version u8 | role u8 | max clients u16 | allocation id[16] | expires at u64 (Unix s)
//   | nonce[8] | player id length u8 | player id | signature[32]
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/net/relay_endpoint.h"
#include "engine/net/relay_protocol.h"

namespace rl::relay {

enum class Role : uint8_t { Host = 0, Client = 1 };

inline constexpr size_t kMaxPlayerIdSize = 64;

struct ConnectClaims {
  RelayAllocationId allocationId{};
  Role role = Role::Client;
  /// Clients the allocation takes at once, besides its host.
  uint16_t maxClients = 0;
  uint64_t expiresAt = 0;  // Unix seconds: the token binds only before this
  std::string playerId;
};

struct IssuedToken {
  std::vector<uint8_t> token;
  Key peerKey{};
};

enum class TokenCheck { Valid, Malformed, BadSignature, Expired };

struct CheckedToken {
  TokenCheck result = TokenCheck::Malformed;
  ConnectClaims claims;
  Key peerKey{};
  /// The token's signature: names one issued token (a peer's binding keeps it).
  std::array<uint8_t, 32> signature{};
};

Key allocationKey(const Key& relaySecret, const RelayAllocationId& allocation);
/// A signed token for the claims; the player id is cut to kMaxPlayerIdSize bytes.
IssuedToken issueToken(const Key& relaySecret, const ConnectClaims& claims);
CheckedToken checkToken(const Key& relaySecret, std::span<const uint8_t> token, uint64_t nowUnix);

/// Fresh random bytes (libsodium), for secrets and allocation ids.
Key randomKey();
RelayAllocationId randomAllocationId();

}  // namespace rl::relay
