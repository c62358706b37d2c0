#pragma once
// Asking a relay node whether it holds an allocation live: how a relay service
// that places allocations on other nodes (other relay processes sharing the
// relay secret) learns that one has ended.
//
//   Query   kind 0x40 | nonce[8] | allocation id[16] | tag[16]     41 bytes
//   Answer  kind 0x41 | nonce[8] | live u8 | tag[16]               26 bytes
//
// The tag is a keyed BLAKE2b of everything before it with the control key
// (derived from the relay secret), so only holders of the secret ask, and the
// answer is smaller than the question.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/net/relay_endpoint.h"
#include "engine/net/relay_protocol.h"

namespace rl::relay {

inline constexpr uint8_t kStatusQueryKind = 0x40;
inline constexpr uint8_t kStatusAnswerKind = 0x41;
using StatusNonce = std::array<uint8_t, 8>;

Key controlKey(const Key& relaySecret);

std::vector<uint8_t> encodeStatusQuery(const Key& control, const StatusNonce& nonce, const RelayAllocationId& id);
/// The allocation a genuine query asks about, with its nonce; nothing for anything else.
std::optional<std::pair<StatusNonce, RelayAllocationId>> decodeStatusQuery(const Key& control,
                                                                           std::span<const uint8_t> datagram);
std::vector<uint8_t> encodeStatusAnswer(const Key& control, const StatusNonce& nonce, bool live);
/// Whether a genuine answer to `nonce` says live; nothing for anything else.
std::optional<bool> decodeStatusAnswer(const Key& control, const StatusNonce& nonce, std::span<const uint8_t> datagram);

/// Asks the node at host:port and waits up to `timeoutMs`; nothing when no
/// genuine answer came. Thread-safe (a socket per question).
std::optional<bool> askNode(const Key& control, const std::string& host, uint16_t port, const RelayAllocationId& id,
                            int timeoutMs);

}  // namespace rl::relay
