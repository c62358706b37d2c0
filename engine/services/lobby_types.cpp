/*
 * Converts between the lobby service's JSON and the game's lobby types. Incoming records are
 * checked field by field before they are read, and outgoing queries leave out the options that
 * were not set.
 */
#include "engine/services/lobby_types.h"

namespace rl::services {

using Json = nlohmann::json;

// The first entry with the key wins. The pointer refers into this record's data, so it is valid
// while the record lives and data is not changed.
const std::string* LobbyRecord::dataValue(const std::string& key) const {
  for (const LobbyDataEntry& entry : data)
    if (entry.key == key) return &entry.value;
  return nullptr;
}

namespace {
bool isString(const Json& j, const char* key) { return j.contains(key) && j[key].is_string(); }
}  // namespace

std::optional<LobbyRecord> lobbyFromJson(const Json& j) {
  if (!j.is_object() || !isString(j, "id") || !isString(j, "name") || !isString(j, "hostId") ||
      !j.contains("maxPlayers") || !j["maxPlayers"].is_number_integer() || !j.contains("players") ||
      !j["players"].is_array() || !j.contains("data") || !j["data"].is_array())
    return std::nullopt;
  LobbyRecord record;
  record.id = j["id"];
  record.name = j["name"];
  record.hostId = j["hostId"];
  record.maxPlayers = j["maxPlayers"];
  record.isPrivate = j.value("isPrivate", false);
  for (const Json& p : j["players"]) {
    if (!p.is_object() || !isString(p, "id")) return std::nullopt;
    record.players.push_back(p["id"]);
  }
  for (const Json& d : j["data"]) {
    if (!d.is_object() || !isString(d, "key") || !isString(d, "value")) return std::nullopt;
    // A missing visibility, or text other than "member", reads as Public.
    record.data.push_back({d["key"], d["value"],
                           d.value("visibility", "public") == "member" ? DataVisibility::Member : DataVisibility::Public});
  }
  return record;
}

Json queryToJson(const LobbyQueryOptions& options) {
  // Both tables are indexed by the enum's value, so their order must match LobbyField and
  // LobbyCompare: Gt has value 4 and picks "gt".
  static const char* kFields[] = {"availableSlots", "maxPlayers", "players"};
  static const char* kOps[] = {"eq", "ne", "lt", "le", "gt", "ge"};
  Json filters = Json::array();
  for (const LobbyFilter& f : options.filters)
    filters.push_back({{"field", kFields[static_cast<int>(f.field)]}, {"op", kOps[static_cast<int>(f.op)]},
                       {"value", f.value}});
  Json q{{"filters", filters}, {"order", options.newestFirst ? "created-desc" : "created-asc"}};
  if (options.count) q["count"] = *options.count;
  if (!options.continuationToken.empty()) q["continuationToken"] = options.continuationToken;
  return q;
}

}  // namespace rl::services
