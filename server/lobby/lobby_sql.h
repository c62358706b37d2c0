#pragma once
// SQL shared by the SQLite and PostgreSQL stores.
//
// Both engines read `$1`, `$2`, ... placeholders, and each statement here uses
// every placeholder once, in order, so the same text binds by position on
// both. Filter fields and operators come from fixed tables, never from a
// caller's text; filter values are bound.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/lobby/lobby_query.h"

namespace rl::lobby::sql {

extern const char* const kSchema[];  ///< CREATE statements, each run once at open
extern const size_t kSchemaCount;

inline constexpr const char* kLobbyColumns =
    "id, name, host_id, max_players, is_private, created_at, heartbeat_at";

/// The listing statement and its parameters in placeholder order (all integers but the position's id).
struct QueryStatement {
  std::string text;
  std::vector<int64_t> leadingIntegers;  ///< heartbeatSince, [position createdAt]
  std::optional<std::string> positionId;  ///< follows the leading integers when set
  std::vector<int64_t> trailingIntegers;  ///< filter values, then the limit
};
QueryStatement listing(const LobbyQuery& query);

}  // namespace rl::lobby::sql
