#pragma once
// Where lobbies are kept: one interface, a SQLite file or a PostgreSQL server.
//
// Every method is one transaction and is safe to call from several threads;
// several service instances may share one PostgreSQL store. A write has
// reached the store's durable storage when the method returns. Methods that
// check and change (join, create) do both inside the transaction, so two
// players racing for the last slot cannot both get it. Authorisation (who may
// change what) is the service's; the store only keeps the records consistent.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/lobby/lobby_query.h"
#include "server/lobby/lobby_record.h"

namespace rl::lobby {

enum class JoinOutcome { Joined, AlreadyMember, Full, Missing, TooManyLobbies };
enum class CreateOutcome { Created, TooManyLobbies };

struct StoreCounts {
  int64_t lobbies = 0;
  int64_t players = 0;  ///< memberships over every lobby
};

class LobbyStore {
 public:
  virtual ~LobbyStore() = default;

  /// Stores a new lobby whose only player is its host, unless the host
  /// already belongs to `maxLobbiesPerPlayer` lobbies.
  virtual CreateOutcome create(const Lobby& lobby, int maxLobbiesPerPlayer) = 0;
  virtual std::optional<Lobby> find(const std::string& id) = 0;
  /// Adds the player unless the lobby is missing or full or the player
  /// already belongs to `maxLobbiesPerPlayer` lobbies.
  virtual JoinOutcome join(const std::string& id, const std::string& playerId, int64_t now,
                           int maxLobbiesPerPlayer) = 0;
  /// False when the player was not a member (or the lobby is missing).
  virtual bool removePlayer(const std::string& id, const std::string& playerId) = 0;
  /// False when the lobby is missing.
  virtual bool remove(const std::string& id) = 0;
  /// False when the lobby is missing.
  virtual bool heartbeat(const std::string& id, int64_t now) = 0;
  /// Applies the change and returns the record after it, or nullopt when the lobby is missing.
  /// A smaller maximum than the current number of players is applied as that number.
  virtual std::optional<Lobby> update(const std::string& id, const LobbyChange& change) = 0;
  /// Ids of the lobbies the player belongs to, newest first.
  virtual std::vector<std::string> lobbiesOf(const std::string& playerId) = 0;
  /// Non-private lobbies matching the query, in its order, at most `count`.
  virtual QueryPage query(const LobbyQuery& query) = 0;
  /// Deletes lobbies whose last heartbeat is older than `heartbeatBefore`; returns how many.
  virtual int64_t removeStale(int64_t heartbeatBefore) = 0;
  virtual StoreCounts counts() = 0;
  /// Whether the store answers now.
  virtual bool reachable() = 0;
};

/// Opens the store a setting names: "postgresql://..." (or "postgres://...")
/// for a PostgreSQL server, anything else as the path of a SQLite file (made
/// with its folders when missing). Throws std::runtime_error when it cannot
/// be opened; the message never includes a password.
std::unique_ptr<LobbyStore> openLobbyStore(const std::string& location);

}  // namespace rl::lobby
