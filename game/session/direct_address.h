#pragma once
// What the player types to reach a session without the lobby list: a lobby's
// code, or the address and port of a host on the local network. Typed text
// (and the same values read back from the preference file) is checked here
// before anything uses it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rl {

/// Longest lobby code, host address and port text accepted, in bytes.
inline constexpr size_t kMaxLobbyCodeLength = 64;
inline constexpr size_t kMaxHostAddressLength = 253;

/// The lobby id a typed code names: letters and digits only once the spaces
/// round it are trimmed, 1 to kMaxLobbyCodeLength of them, in small letters
/// (codes are shown that way); nothing for anything else.
std::optional<std::string> lobbyCodeFromTyped(std::string_view typed);

/// A host name or a numeric address (IPv4 or IPv6): letters, digits, '.', '-'
/// and ':' only, 1 to kMaxHostAddressLength of them after trimming; nothing otherwise.
std::optional<std::string> hostAddressFromTyped(std::string_view typed);

/// A port from 1 to 65535 written in decimal digits (spaces round it trimmed); nothing otherwise.
std::optional<uint16_t> portFromTyped(std::string_view typed);
/// The same check for a stored integer.
std::optional<uint16_t> portFromNumber(long long value);

}  // namespace rl
