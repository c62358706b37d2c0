#pragma once
// A lobby as the lobby service keeps it.
//
// Times are Unix microseconds. The host is always a member; `players` lists
// every member in joining order, host first. Data entries keep the order they
// were added in; an entry is either public (shown in query results) or member
// (shown only to players who have joined).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rl::lobby {

enum class Visibility { Public, Member };

struct DataEntry {
  std::string key;
  std::string value;
  Visibility visibility = Visibility::Public;
  bool operator==(const DataEntry&) const = default;
};

struct LobbyPlayer {
  std::string id;
  int64_t joinedAt = 0;
  bool operator==(const LobbyPlayer&) const = default;
};

struct Lobby {
  std::string id;
  std::string name;
  std::string hostId;
  int maxPlayers = 0;
  bool isPrivate = false;
  int64_t createdAt = 0;
  int64_t heartbeatAt = 0;
  std::vector<LobbyPlayer> players;
  std::vector<DataEntry> data;

  int availableSlots() const { return maxPlayers - static_cast<int>(players.size()); }
  bool hasMember(const std::string& playerId) const;
  bool operator==(const Lobby&) const = default;
};

/// Changes the host asks for; absent fields stay as they are. A data entry
/// without a value removes that key.
struct LobbyChange {
  std::optional<std::string> name;
  std::optional<int> maxPlayers;
  std::optional<bool> isPrivate;
  struct DataChange {
    std::string key;
    std::optional<DataEntry> entry;  ///< nullopt removes the key
  };
  std::vector<DataChange> data;
};

/// A fresh, unguessable lobby id (24 lower-case hex digits).
std::string newLobbyId();
/// Whether `id` has the form newLobbyId() makes; anything else names no lobby.
bool validLobbyId(const std::string& id);

}  // namespace rl::lobby
