/*
 * Looks up members of a lobby, and makes and checks lobby ids.
 */
#include "server/lobby/lobby_record.h"

#include <algorithm>

#include "server/auth/signing_key.h"

namespace rl::lobby {

bool Lobby::hasMember(const std::string& playerId) const {
  return std::any_of(players.begin(), players.end(), [&](const LobbyPlayer& p) { return p.id == playerId; });
}

// 12 random bytes give the 24 digits validLobbyId() demands, so the two lengths have to change
// together.
std::string newLobbyId() { return auth::randomHex(12); }

bool validLobbyId(const std::string& id) {
  return id.size() == 24 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace rl::lobby
