/*
 * Holds the table definitions and builds the listing statement that both stores run. listing()
 * appends conditions to the text and, in the same order, puts each bound value into one of three
 * places in its result: leading integers, the position's id, trailing integers. Binding those
 * three in that order makes every value meet its own placeholder, so a new condition must add its
 * text and its value together.
 */
#include "server/lobby/lobby_sql.h"

namespace rl::lobby::sql {

// Order matters: the lobbies table comes before the tables that reference it. player_count repeats
// the number of rows a lobby has in lobby_players, so listings can filter on it without counting;
// the stores must change both together.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS lobbies ("
    " id TEXT PRIMARY KEY, name TEXT NOT NULL, host_id TEXT NOT NULL, max_players INTEGER NOT NULL,"
    " is_private INTEGER NOT NULL, created_at BIGINT NOT NULL, heartbeat_at BIGINT NOT NULL,"
    " player_count INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS lobbies_by_creation ON lobbies (created_at, id)",
    "CREATE INDEX IF NOT EXISTS lobbies_by_heartbeat ON lobbies (heartbeat_at)",
    "CREATE TABLE IF NOT EXISTS lobby_players ("
    " lobby_id TEXT NOT NULL REFERENCES lobbies(id) ON DELETE CASCADE, player_id TEXT NOT NULL,"
    " joined_at BIGINT NOT NULL, PRIMARY KEY (lobby_id, player_id))",
    "CREATE INDEX IF NOT EXISTS lobby_players_by_player ON lobby_players (player_id)",
    "CREATE TABLE IF NOT EXISTS lobby_data ("
    " lobby_id TEXT NOT NULL REFERENCES lobbies(id) ON DELETE CASCADE, key TEXT NOT NULL,"
    " value TEXT NOT NULL, visibility INTEGER NOT NULL, position INTEGER NOT NULL,"
    " PRIMARY KEY (lobby_id, key))",
};
const size_t kSchemaCount = sizeof kSchema / sizeof kSchema[0];

namespace {

const char* column(FilterField field) {
  switch (field) {
    case FilterField::AvailableSlots: return "(max_players - player_count)";
    case FilterField::MaxPlayers: return "max_players";
    case FilterField::Players: return "player_count";
  }
  return "player_count";
}

const char* symbol(FilterOp op) {
  switch (op) {
    case FilterOp::Eq: return "=";
    case FilterOp::Ne: return "<>";
    case FilterOp::Lt: return "<";
    case FilterOp::Le: return "<=";
    case FilterOp::Gt: return ">";
    case FilterOp::Ge: return ">=";
  }
  return "=";
}

}  // namespace

// With a position, newest first and one filter AvailableSlots Ge 1, $1 is heartbeatSince, $2 and
// $3 are the position's time and id, $4 is the filter's 1 and $5 is the limit.
QueryStatement listing(const LobbyQuery& query) {
  QueryStatement s;
  int next = 1;
  auto placeholder = [&next] { return "$" + std::to_string(next++); };
  s.text = std::string("SELECT ") + kLobbyColumns + " FROM lobbies WHERE is_private = 0 AND heartbeat_at >= " +
           placeholder();
  s.leadingIntegers.push_back(query.heartbeatSince);
  if (query.after) {
    // Both are drawn before the text is joined, because C++ does not fix the order in which the
    // operands of + are evaluated.
    const std::string t = placeholder();
    const std::string i = placeholder();
    // The pair comparison falls back to id when created_at is equal, matching the ORDER BY, so
    // lobbies created in the same microsecond are neither skipped nor repeated between pages.
    s.text += std::string(" AND (created_at, id) ") + (query.newestFirst ? "<" : ">") + " (" + t + ", " + i + ")";
    s.leadingIntegers.push_back(query.after->createdAt);
    s.positionId = query.after->id;
  }
  for (const Filter& f : query.filters) {
    s.text += std::string(" AND ") + column(f.field) + " " + symbol(f.op) + " " + placeholder();
    s.trailingIntegers.push_back(f.value);
  }
  const char* direction = query.newestFirst ? "DESC" : "ASC";
  s.text += std::string(" ORDER BY created_at ") + direction + ", id " + direction + " LIMIT " + placeholder();
  s.trailingIntegers.push_back(query.count);
  return s;
}

}  // namespace rl::lobby::sql
