#pragma once
// The lobby store on a PostgreSQL server (libpqxx), for several lobby-service
// instances sharing one store. A small pool of connections serves the
// process's threads; a connection that broke is replaced on its next use.
// Joins lock the lobby's row (and the player, with an advisory lock) so the
// limits hold across instances.
#include <memory>
#include <string>

#include "server/lobby/lobby_store.h"

namespace rl::lobby {

/// `url` is a libpq connection URI ("postgresql://user@host:port/db", or with
/// "?host=/socket/dir"). Throws std::runtime_error when the server cannot be
/// reached; the message names no password.
std::unique_ptr<LobbyStore> openPostgresLobbyStore(const std::string& url, int connections = 4);

}  // namespace rl::lobby
