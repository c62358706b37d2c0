#pragma once
// Lobby records and listing options as the game uses them.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rl::services {

enum class DataVisibility { Public, Member };

struct LobbyDataEntry {
  std::string key;
  std::string value;
  DataVisibility visibility = DataVisibility::Public;
};

struct LobbyRecord {
  std::string id;
  std::string name;
  std::string hostId;
  int maxPlayers = 0;
  bool isPrivate = false;
  std::vector<std::string> players;  ///< player ids, host first
  std::vector<LobbyDataEntry> data;  ///< member entries only when this player is a member

  /// The entry's value, or nullptr when the record has no such entry (or it is hidden).
  const std::string* dataValue(const std::string& key) const;
};

struct CreateLobbyOptions {
  bool isPrivate = false;
  std::vector<LobbyDataEntry> data;  ///< in the order they are added
};

enum class LobbyField { AvailableSlots, MaxPlayers, Players };
enum class LobbyCompare { Eq, Ne, Lt, Le, Gt, Ge };

struct LobbyFilter {
  LobbyField field = LobbyField::AvailableSlots;
  LobbyCompare op = LobbyCompare::Gt;
  std::string value = "0";  ///< a decimal integer, as text
};

struct LobbyQueryOptions {
  std::vector<LobbyFilter> filters;
  bool newestFirst = true;
  std::optional<int> count;            ///< the service's page size when absent
  std::string continuationToken;       ///< empty for the first page
};

struct LobbyQueryResponse {
  std::vector<LobbyRecord> results;
  std::string continuationToken;  ///< position after the last result; empty when none was returned
};

/// Reads a record from the service's JSON; nullopt when it is not one.
std::optional<LobbyRecord> lobbyFromJson(const nlohmann::json& json);
nlohmann::json queryToJson(const LobbyQueryOptions& options);

}  // namespace rl::services
