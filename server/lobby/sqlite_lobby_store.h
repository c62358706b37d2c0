#pragma once
// The lobby store in one SQLite file: write-ahead log, synchronous FULL, so an
// acknowledged write survives a power cut. One connection behind a mutex
// serves every thread of the process; only one process may use the file.
#include <filesystem>
#include <memory>

#include "server/lobby/lobby_store.h"

namespace rl::lobby {

std::unique_ptr<LobbyStore> openSqliteLobbyStore(const std::filesystem::path& file);

}  // namespace rl::lobby
