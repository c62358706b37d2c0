#pragma once
// UTF-8 checks for texts that cross the wire: cutting never splits a character,
// and a peer's text is accepted only when it is well formed.
#include <cstddef>
#include <string_view>

namespace rl::utf8 {

/// Byte length of the well-formed character starting at s[at], or 0 when the bytes
/// there are not one (stray continuation, overlong form, surrogate, beyond U+10FFFF,
/// or cut short by the end of s).
size_t characterLength(std::string_view s, size_t at);

/// Length in bytes of the longest prefix of s that consists of whole, well-formed
/// characters and is at most maxBytes long. Stops at the first malformed byte.
size_t wholePrefixLength(std::string_view s, size_t maxBytes);

/// True when all of s is well-formed UTF-8.
bool isValid(std::string_view s);

}  // namespace rl::utf8
