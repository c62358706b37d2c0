#include "server/lobby/lobby_record.h"

#include <algorithm>
#include <stdexcept>

#include <sodium.h>

namespace rl::lobby {

bool Lobby::hasMember(const std::string& playerId) const {
  return std::any_of(players.begin(), players.end(), [&](const LobbyPlayer& p) { return p.id == playerId; });
}

std::string newLobbyId() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
  unsigned char bytes[12];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

bool validLobbyId(const std::string& id) {
  return id.size() == 24 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace rl::lobby
