#pragma once
// Sizes the wire format and the transports agree on. Every length a peer sends
// is checked against these before anything is read or allocated.
#include <cstddef>
#include <cstdint>

namespace rl::wire {

/// Bumped whenever the message layout changes; a client refuses a server of another version.
inline constexpr uint16_t kProtocolVersion = 4;

/// A message header is its type (u8) and its body length (u16).
inline constexpr size_t kMessageHeaderSize = 3;
inline constexpr size_t kMaxMessageBody = UINT16_MAX;

/// Batches of messages are cut into packets of about this size. A message larger
/// than the target travels alone, so a packet is never more than one header plus
/// kMaxMessageBody past the target.
inline constexpr size_t kReliablePacketTarget = 16 * 1024;
/// Unreliable packets stay below a typical path MTU so they are never fragmented.
inline constexpr size_t kUnreliablePacketTarget = 1200;
/// The Sequence message every packet starts with.
inline constexpr size_t kSequenceMessageSize = kMessageHeaderSize + 4;
inline constexpr size_t kMaxPacketSize =
    kSequenceMessageSize + kReliablePacketTarget + kMessageHeaderSize + kMaxMessageBody;

/// Longest template id a spawn may name.
inline constexpr size_t kMaxTemplateIdLength = 64;

}  // namespace rl::wire
