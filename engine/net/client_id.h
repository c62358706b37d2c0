#pragma once
// Client ids: the server hands them out, 1 and up, one per connection of a
// session. The server itself (and a host's local client) is client 0.
#include <cstdint>

namespace rl {

using ClientId = uint64_t;

inline constexpr ClientId kServerClientId = 0;
/// The local client id of a client that has not been welcomed by its server yet.
inline constexpr ClientId kNoClientId = UINT64_MAX;

}  // namespace rl
