/*
 * Matches the two PostgreSQL schemes only at the very start and in lower case; any other string
 * becomes a SQLite path.
 */
#include "server/lobby/lobby_store.h"

#include "server/lobby/postgres_lobby_store.h"
#include "server/lobby/sqlite_lobby_store.h"

namespace rl::lobby {

std::unique_ptr<LobbyStore> openLobbyStore(const std::string& location) {
  if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0)
    return openPostgresLobbyStore(location);
  return openSqliteLobbyStore(location);
}

}  // namespace rl::lobby
