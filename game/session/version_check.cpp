/*
 * Turns dotted version strings into integers for an ordering test, with "dev" taken out before any
 * parsing.
 */
#include "game/session/version_check.h"

#include <cctype>
#include <string>

namespace rl {
namespace {

constexpr size_t kMostDigits = 18;  // stays below the largest long long

bool isDev(std::string_view version) {
  if (version.size() != 3) return false;
  std::string lower;
  for (char c : version) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower == "dev";
}

}  // namespace

std::optional<long long> versionNumber(std::string_view version) {
  std::string digits;
  for (char c : version) {
    if (c == '.') continue;
    if (c < '0' || c > '9') return std::nullopt;
    digits.push_back(c);
  }
  // Tested before stoll, which throws on an empty string and on overflow; 18 digits stay within
  // long long.
  if (digits.empty() || digits.size() > kMostDigits) return std::nullopt;
  return std::stoll(digits);
}

bool newerVersionListed(std::string_view gameVersion, std::string_view lobbyVersion) {
  if (isDev(gameVersion) || isDev(lobbyVersion)) return false;
  const auto game = versionNumber(gameVersion), lobby = versionNumber(lobbyVersion);
  // A version that gives no number on either side yields false, the same answer as an equal or
  // older lobby.
  return game && lobby && *game < *lobby;
}

}  // namespace rl
