#pragma once
// How a lobby's "VERSION" is compared with the game's own.
//
// For showing and joining, as exact text: another version is shown red and
// cannot be joined. For the notice that a newer game exists, as the integer
// its digits write once every "." is removed (1.2.3 counts as 123, so 1.10
// is newer than 1.9 and 1.2.10 newer than 1.3.0); "dev" in any letter case on
// either side, or a version that is not digits and dots, makes no comparison.
#include <optional>
#include <string_view>

namespace rl {

/// Whether a lobby of `lobbyVersion` may be joined by a game of `gameVersion`.
inline bool sameVersion(std::string_view gameVersion, std::string_view lobbyVersion) {
  return gameVersion == lobbyVersion;
}

/// The number the digits of `version` write with its dots removed; nullopt when it is not one.
std::optional<long long> versionNumber(std::string_view version);

/// True when the lobby's version, read as above, is greater than the game's.
bool newerVersionListed(std::string_view gameVersion, std::string_view lobbyVersion);

}  // namespace rl
