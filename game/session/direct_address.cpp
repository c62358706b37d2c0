/*
 * Turns typed text into a checked value or nothing. Each parser trims first and then tests length
 * and characters, so blanks round the text never count against a limit. Both port functions end in
 * the same range test.
 */
#include "game/session/direct_address.h"

#include <algorithm>
#include <charconv>

namespace rl {
namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // All-blank text must leave here, as the length below needs a first character. For " ab " first
  // is 1 and last is 2, giving length 2.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::optional<std::string> lobbyCodeFromTyped(std::string_view typed) {
  const std::string_view code = trimmed(typed);
  if (code.empty() || code.size() > kMaxLobbyCodeLength || !std::all_of(code.begin(), code.end(), isAsciiAlnum))
    return std::nullopt;
  std::string lower(code);
  // Only A to Z change, so "Ab3X" becomes "ab3x" whatever the locale.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
  return lower;
}

std::optional<std::string> hostAddressFromTyped(std::string_view typed) {
  const std::string_view address = trimmed(typed);
  const bool allowed = std::all_of(address.begin(), address.end(),
                                   [](char c) { return isAsciiAlnum(c) || c == '.' || c == '-' || c == ':'; });
  // all_of is true for empty text, hence the separate empty test.
  if (address.empty() || address.size() > kMaxHostAddressLength || !allowed) return std::nullopt;
  return std::string(address);
}

std::optional<uint16_t> portFromNumber(long long value) {
  if (value < 1 || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

std::optional<uint16_t> portFromTyped(std::string_view typed) {
  const std::string_view digits = trimmed(typed);
  // Five digits at most keep the conversion from overflowing. "70000" passes here and is refused
  // by portFromNumber.
  if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  long long value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return portFromNumber(value);
}

}  // namespace rl
