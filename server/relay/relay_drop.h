#pragma once
// Why the relay node dropped a datagram; every drop is counted by reason.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rl::relay {

enum class Drop : uint8_t {
  Malformed,      // truncated, oversized, unknown kind, lengths that disagree, wrong direction
  Unbound,        // a sealed datagram naming no live binding (never bound, left, expired)
  Spoofed,        // a live binding's session from another source address
  Replayed,       // a sequence already seen or older than the window
  Altered,        // the tag or the bind proof does not match
  BadToken,       // a connect token that is not the relay's (forged, another allocation's)
  ExpiredToken,   // a genuine connect token past its expiry
  Full,           // the allocation has no free client slot
  NoDestination,  // data for a slot nobody holds
  Capacity,       // the node holds as many allocations as it may
  RateLimited,    // a bound peer sending faster than its budget
  ReplyTooLarge,  // an answer would have been larger than its cause (never sent)
};
inline constexpr size_t kDropCount = static_cast<size_t>(Drop::ReplyTooLarge) + 1;

constexpr std::string_view dropName(Drop d) {
  constexpr std::array<std::string_view, kDropCount> names{
      "malformed", "unbound", "spoofed", "replayed", "altered", "bad_token",
      "expired_token", "full", "no_destination", "capacity", "rate_limited", "reply_too_large"};
  return names[static_cast<size_t>(d)];
}

}  // namespace rl::relay
