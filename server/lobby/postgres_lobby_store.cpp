/*
 * Keeps lobbies in PostgreSQL by handing each operation as a callable to a connection pool, which
 * lends it one connection and may run it a second time after a break. Creating, joining and
 * updating take their locks first, then check, write and commit last; returning early destroys the
 * transaction, which rolls it back and frees its locks. The player_count of a lobby row repeats
 * its number of membership rows, so both change in one transaction. Listings fetch whole lobbies
 * in one statement, single lobbies in several.
 */
#include "server/lobby/postgres_lobby_store.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include "server/lobby/lobby_sql.h"

namespace rl::lobby {

namespace {

/// Connections handed out one per use. A connection found broken is replaced;
/// work that meets a broken connection (the server restarted, say) runs once
/// more on a fresh one: it never committed, so running it again is safe.
class ConnectionPool {
 public:
  // Opens every connection now, so an unreachable server shows when the store is opened and not on
  // first use. The size must be at least 1, since pop() would otherwise wait forever.
  ConnectionPool(std::string url, int size) : url_(std::move(url)) {
    for (int i = 0; i < size; ++i) idle_.push_back(std::make_unique<pqxx::connection>(url_));
  }

  template <class Work>
  auto run(Work&& work) {
    // After a server restart, attempt 0 meets the break, empties its slot and goes round; attempt
    // 1 takes the last idle slot, often that same empty one, and connects afresh. A second break
    // goes to the caller. A connection lost during commit raises in_doubt_error instead, which is
    // not caught here: the commit may have happened, so the work must not be repeated.
    for (int attempt = 0;; ++attempt) {
      // Declared before giveBack, so it is destroyed after it: the slot can still be moved back on
      // return, on retry and on a throw.
      std::unique_ptr<pqxx::connection> c = pop();
      struct GiveBack {
        ConnectionPool& pool;
        std::unique_ptr<pqxx::connection>& c;
        ~GiveBack() { pool.push(std::move(c)); }  // the slot returns even when empty
      } giveBack{*this, c};
      try {
        // is_open() reports only a break that was already noticed, so the work can still fail on a
        // connection that passes this test.
        if (!c || !c->is_open()) {
          c.reset();
          c = std::make_unique<pqxx::connection>(url_);
        }
        return work(*c);
      } catch (const pqxx::broken_connection&) {
        // Emptied before the slot goes back, so its next user connects again instead of meeting
        // the broken connection.
        c.reset();
        if (attempt > 0) throw;
      }
    }
  }

 private:
  // Waits without a time limit for an idle slot. Work must not call run() itself: if every slot
  // were held by such a caller, none would ever come back.
  std::unique_ptr<pqxx::connection> pop() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [this] { return !idle_.empty(); });
    auto c = std::move(idle_.back());
    idle_.pop_back();
    return c;
  }
  void push(std::unique_ptr<pqxx::connection> c) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
    available_.notify_one();
  }
  std::string url_;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<pqxx::connection>> idle_;  ///< null: a slot whose connection must be made again
};

// Reads by position, so a select must begin with kLobbyColumns in their order. Players and data
// are left empty for the caller to fill.
Lobby lobbyFromRow(const pqxx::row& r) {
  Lobby lobby;
  lobby.id = r[0].as<std::string>();
  lobby.name = r[1].as<std::string>();
  lobby.hostId = r[2].as<std::string>();
  lobby.maxPlayers = r[3].as<int>();
  lobby.isPrivate = r[4].as<int>() != 0;
  lobby.createdAt = r[5].as<int64_t>();
  lobby.heartbeatAt = r[6].as<int64_t>();
  return lobby;
}

/// The listing with each lobby's players and data folded in as JSON, so a
/// page costs one round trip to the server (each one is a process switch).
std::string withMembersAndData(const std::string& listing, bool newestFirst) {
  // The sort is repeated outside because SQL does not promise that an outer select keeps its
  // subquery's order. The limit stays inside, so JSON is built only for the lobbies of the page.
  // q.* yields columns 0 to 6, which puts the players at 7 and the data at 8.
  const std::string direction = newestFirst ? "DESC" : "ASC";
  return "SELECT q.*,"
         " (SELECT json_agg(json_build_array(p.player_id, p.joined_at) ORDER BY p.joined_at, p.player_id)"
         "  FROM lobby_players p WHERE p.lobby_id = q.id),"
         " (SELECT json_agg(json_build_array(d.key, d.value, d.visibility) ORDER BY d.position, d.key)"
         "  FROM lobby_data d WHERE d.lobby_id = q.id)"
         " FROM (" + listing + ") q ORDER BY q.created_at " + direction + ", q.id " + direction;
}

/// Columns 7 and 8 of a withMembersAndData() row (null when the lobby has none).
void addMembersAndData(Lobby& lobby, const pqxx::row& row) {
  // json_agg over no rows gives SQL null rather than an empty array, and parsing that as JSON
  // would throw.
  if (!row[7].is_null())
    for (const auto& p : nlohmann::json::parse(row[7].c_str()))
      lobby.players.push_back({p.at(0).get<std::string>(), p.at(1).get<int64_t>()});
  if (!row[8].is_null())
    for (const auto& d : nlohmann::json::parse(row[8].c_str()))
      lobby.data.push_back({d.at(0).get<std::string>(), d.at(1).get<std::string>(),
                            d.at(2).get<int>() == 1 ? Visibility::Member : Visibility::Public});
}

class PostgresLobbyStore final : public LobbyStore {
 public:
  PostgresLobbyStore(const std::string& url, int connections) : pool_(url, connections) {
    pool_.run([&](pqxx::connection& c) {
      pqxx::work w(c);
      // Instances starting together must not race on the schema.
      w.exec("SELECT pg_advisory_xact_lock(7780001)");
      // The advisory lock lasts until the commit, so an instance that waited for it finds the
      // tables in place and IF NOT EXISTS passes over them.
      for (size_t i = 0; i < sql::kSchemaCount; ++i) w.exec(sql::kSchema[i]);
      w.commit();
    });
  }

  CreateOutcome create(const Lobby& lobby, int maxLobbiesPerPlayer) override {
    return pool_.run([&](pqxx::connection& c) {
      pqxx::work w(c);
      // Taken before the count, so two requests of one player cannot both count 7 lobbies under a
      // limit of 8 and both add one. The second waits for the first to end, then counts 8 and is
      // refused.
      lockPlayer(w, lobby.hostId);
      if (membershipCount(w, lobby.hostId) >= maxLobbiesPerPlayer) return CreateOutcome::TooManyLobbies;
      w.exec_params(
          "INSERT INTO lobbies (id, name, host_id, max_players, is_private, created_at, heartbeat_at, player_count)"
          " VALUES ($1, $2, $3, $4, $5, $6, $7, 1)",
          lobby.id, lobby.name, lobby.hostId, lobby.maxPlayers, lobby.isPrivate ? 1 : 0, lobby.createdAt,
          lobby.heartbeatAt);
      insertPlayer(w, lobby.id, lobby.hostId, lobby.createdAt);
      // The index becomes the entry's position, which keeps the order the caller gave.
      for (size_t i = 0; i < lobby.data.size(); ++i) putData(w, lobby.id, lobby.data[i], static_cast<int64_t>(i));
      w.commit();
      return CreateOutcome::Created;
    });
  }

  std::optional<Lobby> find(const std::string& id) override {
    return pool_.run([&](pqxx::connection& c) {
      pqxx::read_transaction r(c);
      return load(r, id);
    });
  }

  // Takes the player's lock, then the lobby row's. FOR UPDATE makes a second joiner wait and then
  // read the committed count: in a lobby of 4 with 3 players, the first join raises it to 4 and
  // the next sees 4 >= 4 and gets Full. The player's lock is needed too, because joins of
  // different lobbies lock different rows and could otherwise pass the per-player limit together.
  JoinOutcome join(const std::string& id, const std::string& playerId, int64_t now, int maxLobbiesPerPlayer) override {
    return pool_.run([&](pqxx::connection& c) {
      pqxx::work w(c);
      lockPlayer(w, playerId);
      const pqxx::result lobby =
          w.exec_params("SELECT max_players, player_count FROM lobbies WHERE id = $1 FOR UPDATE", id);
      if (lobby.empty()) return JoinOutcome::Missing;
      // Tested before the two limits, so a member who joins a full lobby again hears AlreadyMember
      // and not Full.
      if (!w.exec_params("SELECT 1 FROM lobby_players WHERE lobby_id = $1 AND player_id = $2", id, playerId).empty())
        return JoinOutcome::AlreadyMember;
      if (lobby[0][1].as<int>() >= lobby[0][0].as<int>()) return JoinOutcome::Full;
      if (membershipCount(w, playerId) >= maxLobbiesPerPlayer) return JoinOutcome::TooManyLobbies;
      insertPlayer(w, id, playerId, now);
      w.exec_params("UPDATE lobbies SET player_count = player_count + 1 WHERE id = $1", id);
      w.commit();
      return JoinOutcome::Joined;
    });
  }

  bool removePlayer(const std::string& id, const std::string& playerId) override {
    return pool_.run([&](pqxx::connection& c) {
      pqxx::work w(c);
      const auto removed =
          w.exec_params("DELETE FROM lobby_players WHERE lobby_id = $1 AND player_id = $2", id, playerId);
      // Nothing was deleted, so the count must stay as it is. The host gets no special treatment
      // here: removing it leaves the lobby row in place.
      if (removed.affected_rows() == 0) return false;
      w.exec_params("UPDATE lobbies SET player_count = player_count - 1 WHERE id = $1", id);
      w.commit();
      return true;
    });
  }

  // The foreign keys cascade, so the lobby's players and data go with the row.
  bool remove(const std::string& id) override { return changes("DELETE FROM lobbies WHERE id = $1", id) > 0; }

  bool heartbeat(const std::string& id, int64_t now) override {
    return changes("UPDATE lobbies SET heartbeat_at = $1 WHERE id = $2", now, id) > 0;
  }

  std::optional<Lobby> update(const std::string& id, const LobbyChange& change) override {
    return pool_.run([&](pqxx::connection& c) -> std::optional<Lobby> {
      pqxx::work w(c);
      // The row lock holds off joins until the commit, so player_count cannot grow between the
      // capacity change and the reload.
      std::optional<Lobby> lobby = load(w, id, /*lock=*/true);
      if (!lobby) return std::nullopt;
      if (change.name) w.exec_params("UPDATE lobbies SET name = $1 WHERE id = $2", *change.name, id);
      // GREATEST keeps the maximum from falling below the players present: asking for 3 in a lobby
      // of 5 stores 5.
      if (change.maxPlayers)
        w.exec_params("UPDATE lobbies SET max_players = GREATEST($1, player_count) WHERE id = $2", *change.maxPlayers,
                      id);
      if (change.isPrivate) w.exec_params("UPDATE lobbies SET is_private = $1 WHERE id = $2", *change.isPrivate ? 1 : 0, id);
      int64_t position = static_cast<int64_t>(lobby->data.size());
      // An item with an entry adds or replaces that key; one without deletes the key, and a key
      // that is not stored is passed over. Items apply in order, so the last one for a repeated
      // key wins.
      for (const auto& d : change.data) {
        if (d.entry) putData(w, id, *d.entry, position++);
        else w.exec_params("DELETE FROM lobby_data WHERE lobby_id = $1 AND key = $2", id, d.key);
      }
      // Read inside the transaction, which sees its own writes, so the caller gets the record as
      // this change left it.
      std::optional<Lobby> after = load(w, id);
      w.commit();
      return after;
    });
  }

  std::vector<std::string> lobbiesOf(const std::string& playerId) override {
    return pool_.run([&](pqxx::connection& c) {
      pqxx::read_transaction r(c);
      std::vector<std::string> ids;
      for (const auto& row : r.exec_params(
               "SELECT l.id FROM lobby_players p JOIN lobbies l ON l.id = p.lobby_id WHERE p.player_id = $1"
               " ORDER BY l.created_at DESC, l.id DESC",
               playerId))
        ids.push_back(row[0].as<std::string>());
      return ids;
    });
  }

  QueryPage query(const LobbyQuery& query) override {
    const sql::QueryStatement q = sql::listing(query);
    // All values travel as text and the server derives each type from the place where its
    // parameter stands. The id goes between the two integer lists to keep the placeholder order.
    std::vector<std::string> params;
    for (int64_t v : q.leadingIntegers) params.push_back(std::to_string(v));
    if (q.positionId) params.push_back(*q.positionId);
    for (int64_t v : q.trailingIntegers) params.push_back(std::to_string(v));
    return pool_.run([&](pqxx::connection& c) {
      // A single statement already sees one consistent snapshot, so this skips the round trips
      // that BEGIN and COMMIT would cost.
      pqxx::nontransaction r(c);
      QueryPage page;
      for (const auto& row :
           r.exec_params(withMembersAndData(q.text, query.newestFirst), pqxx::prepare::make_dynamic_params(params))) {
        page.lobbies.push_back(lobbyFromRow(row));
        addMembersAndData(page.lobbies.back(), row);
      }
      return page;
    });
  }

  int64_t removeStale(int64_t heartbeatBefore) override {
    return changes("DELETE FROM lobbies WHERE heartbeat_at < $1", heartbeatBefore);
  }

  StoreCounts counts() override {
    return pool_.run([&](pqxx::connection& c) {
      pqxx::read_transaction r(c);
      // SUM over no lobbies is null, which COALESCE turns into 0 so that the conversion to an
      // integer works.
      const pqxx::row row = r.exec1("SELECT COUNT(*), COALESCE(SUM(player_count), 0) FROM lobbies");
      return StoreCounts{row[0].as<int64_t>(), row[1].as<int64_t>()};
    });
  }

  // Goes through run(), so it can reconnect after a break and still answer true. It also waits for
  // an idle connection when all are in use.
  bool reachable() override {
    try {
      return pool_.run([](pqxx::connection& c) {
        pqxx::nontransaction n(c);
        n.exec("SELECT 1");
        return true;
      });
    } catch (const std::exception&) {
      return false;
    }
  }

 private:
  template <class... Args>
  int64_t changes(const std::string& text, Args&&... args) {
    // Runs one statement in its own transaction and returns the rows it touched directly; rows
    // removed by a cascade are not counted, so deleting a lobby with 5 players gives 1. A retry
    // passes the same arguments again, so callers hand in named values that the first attempt
    // leaves intact.
    return pool_.run([&](pqxx::connection& c) {
      pqxx::work w(c);
      const auto result = w.exec_params(text, std::forward<Args>(args)...);
      w.commit();
      return static_cast<int64_t>(result.affected_rows());
    });
  }

  static void lockPlayer(pqxx::work& w, const std::string& playerId) {
    // Held until the transaction ends, with no unlock call. Two ids may hash to the same number;
    // those players then merely wait for each other.
    w.exec_params("SELECT pg_advisory_xact_lock(hashtext($1))", playerId);
  }

  static int64_t membershipCount(pqxx::work& w, const std::string& playerId) {
    return w.exec_params1("SELECT COUNT(*) FROM lobby_players WHERE player_id = $1", playerId)[0].as<int64_t>();
  }

  static void insertPlayer(pqxx::work& w, const std::string& id, const std::string& playerId, int64_t joinedAt) {
    w.exec_params("INSERT INTO lobby_players (lobby_id, player_id, joined_at) VALUES ($1, $2, $3)", id, playerId,
                  joinedAt);
  }

  static void putData(pqxx::work& w, const std::string& id, const DataEntry& entry, int64_t position) {
    // A key that exists keeps its stored position; the position passed in counts only for a new
    // key.
    w.exec_params(
        "INSERT INTO lobby_data (lobby_id, key, value, visibility, position) VALUES ($1, $2, $3, $4, $5)"
        " ON CONFLICT (lobby_id, key) DO UPDATE SET value = excluded.value, visibility = excluded.visibility",
        id, entry.key, entry.value, entry.visibility == Visibility::Member ? 1 : 0, position);
  }

  // With lock set, the row stays locked until the caller's transaction ends, so that needs a
  // transaction that may write, not a read_transaction.
  static std::optional<Lobby> load(pqxx::transaction_base& t, const std::string& id, bool lock = false) {
    const auto rows = t.exec_params(std::string("SELECT ") + sql::kLobbyColumns + " FROM lobbies WHERE id = $1" +
                                        (lock ? " FOR UPDATE" : ""),
                                    id);
    if (rows.empty()) return std::nullopt;
    std::vector<Lobby> one{lobbyFromRow(rows[0])};
    loadMembersAndData(t, one);
    return std::move(one[0]);
  }

  /// Members and data of every lobby in two round trips, not two per lobby.
  static void loadMembersAndData(pqxx::transaction_base& t, std::vector<Lobby>& lobbies) {
    if (lobbies.empty()) return;
    std::string ids = "{";
    // Points into the vector, which must not grow or shrink while rows are being assigned. The
    // queries return only ids from this list, so each lookup finds its lobby.
    std::map<std::string, Lobby*> byId;
    for (Lobby& lobby : lobbies) {
      ids += (ids.size() > 1 ? "," : "") + lobby.id;  // ids are hex digits: no quoting needed
      byId[lobby.id] = &lobby;
    }
    ids += "}";
    for (const auto& row : t.exec_params(
             "SELECT lobby_id, player_id, joined_at FROM lobby_players WHERE lobby_id = ANY($1::text[])"
             " ORDER BY joined_at, player_id",
             ids))
      byId[row[0].as<std::string>()]->players.push_back({row[1].as<std::string>(), row[2].as<int64_t>()});
    for (const auto& row : t.exec_params(
             "SELECT lobby_id, key, value, visibility FROM lobby_data WHERE lobby_id = ANY($1::text[])"
             " ORDER BY position, key",
             ids))
      byId[row[0].as<std::string>()]->data.push_back(
          {row[1].as<std::string>(), row[2].as<std::string>(),
           row[3].as<int>() == 1 ? Visibility::Member : Visibility::Public});
  }

  ConnectionPool pool_;
};

}  // namespace

std::unique_ptr<LobbyStore> openPostgresLobbyStore(const std::string& url, int connections) {
  try {
    return std::make_unique<PostgresLobbyStore>(url, connections);
  } catch (const pqxx::broken_connection&) {
    // Replaced by a fixed text so that nothing of the URL or the driver's own message gets out.
    // Other errors, such as a failing schema statement, pass through unchanged.
    throw std::runtime_error("cannot reach the PostgreSQL lobby store");
  }
}

}  // namespace rl::lobby
