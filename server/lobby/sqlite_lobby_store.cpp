/*
 * Keeps lobbies in one SQLite file through a single connection that all threads share under one
 * mutex. Each public method takes the mutex, then runs prepared statements from a cache keyed by
 * their text; methods that check before they write also open a transaction, which rolls back
 * unless it reaches commit(). The private helpers expect the mutex to be held and join whatever
 * transaction is open. A lobby's player_count repeats its number of membership rows, so joins and
 * removals change both in one transaction.
 */
#include "server/lobby/sqlite_lobby_store.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include <sqlite3.h>

#include "server/lobby/lobby_sql.h"

namespace rl::lobby {

namespace {

/// One prepared statement, reset when the use ends.
class Statement {
 public:
  /// `owned`: finalized at the end of the use instead of going back to the cache.
  Statement(sqlite3* db, sqlite3_stmt* stmt, bool owned = false) : db_(db), stmt_(stmt), owned_(owned) {}
  // Two copies would reset or finalize the same handle twice. prepare() can still return by value,
  // because C++17 builds the result in place.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() {
    if (owned_) {
      sqlite3_finalize(stmt_);
      return;
    }
    // A cached statement must be reset before its next use, and one left in the middle of its rows
    // would keep a read transaction open. Clearing the bindings keeps old values out of the next
    // use.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  // Each bind fills the next parameter, counted from 1, so the calls must follow the placeholder
  // order.
  Statement& bind(int64_t v) {
    check(sqlite3_bind_int64(stmt_, ++index_, v));
    return *this;
  }
  Statement& bind(const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the string may go away before the
    // statement runs.
    check(sqlite3_bind_text(stmt_, ++index_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  /// True while a row is available.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Also reached when another process holds the lock beyond the busy timeout.
    throw std::runtime_error(std::string("lobby store: ") + sqlite3_errmsg(db_));
  }
  void run() {
    while (step()) {
    }
  }
  int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string text(int col) const {
    // The text is fetched before its length, because the fetch may convert the value and change
    // its size. Taking the length from SQLite keeps embedded zero bytes; SQL null becomes an empty
    // string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, sqlite3_column_bytes(stmt_, col)) : std::string();
  }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) throw std::runtime_error(std::string("lobby store: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_;
  bool owned_;
  int index_ = 0;
};

/// Listings with many filter combinations make many statement texts; past
/// this many cached statements, new ones are prepared for one use.
constexpr size_t kMaxCachedStatements = 64;

class SqliteLobbyStore final : public LobbyStore {
 public:
  explicit SqliteLobbyStore(const std::filesystem::path& file) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    // NOMUTEX turns off SQLite's own locking of the connection, so every use of db_ has to be
    // under mutex_.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // A failed open usually still yields a handle that carries the message and must be closed,
      // so the text is copied first. Closing a null handle does nothing.
      const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw std::runtime_error("cannot open the lobby store " + file.string() + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"})
      exec(pragma);
    for (size_t i = 0; i < sql::kSchemaCount; ++i) exec(sql::kSchema[i]);
  }
  ~SqliteLobbyStore() override {
    // Must come before the close: sqlite3_close refuses to close a connection that still has
    // statements.
    for (auto& [text, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

  CreateOutcome create(const Lobby& lobby, int maxLobbiesPerPlayer) override {
    std::lock_guard lock(mutex_);
    // Declared after the lock, so on an early return the rollback runs while the mutex is still
    // held.
    Transaction tx(*this);
    if (membershipCount(lobby.hostId) >= maxLobbiesPerPlayer) return CreateOutcome::TooManyLobbies;
    prepare("INSERT INTO lobbies (id, name, host_id, max_players, is_private, created_at, heartbeat_at, player_count)"
            " VALUES ($1, $2, $3, $4, $5, $6, $7, 1)")
        .bind(lobby.id).bind(lobby.name).bind(lobby.hostId).bind(lobby.maxPlayers).bind(lobby.isPrivate ? 1 : 0)
        .bind(lobby.createdAt).bind(lobby.heartbeatAt).run();
    insertPlayer(lobby.id, lobby.hostId, lobby.createdAt);
    for (size_t i = 0; i < lobby.data.size(); ++i) putData(lobby.id, lobby.data[i], static_cast<int64_t>(i));
    tx.commit();
    return CreateOutcome::Created;
  }

  std::optional<Lobby> find(const std::string& id) override {
    std::lock_guard lock(mutex_);
    return load(id);
  }

  JoinOutcome join(const std::string& id, const std::string& playerId, int64_t now, int maxLobbiesPerPlayer) override {
    std::lock_guard lock(mutex_);
    Transaction tx(*this);
    // Stays on its row during the checks below. Being declared after tx, it is reset before any
    // rollback.
    Statement s = prepare("SELECT max_players, player_count FROM lobbies WHERE id = $1");
    s.bind(id);
    if (!s.step()) return JoinOutcome::Missing;
    const int64_t maxPlayers = s.integer(0), players = s.integer(1);
    // Membership is tested before the limits, so a member of a full lobby gets AlreadyMember. With
    // 4 places and 3 players, one more join passes 3 >= 4 and the next is Full.
    if (isMember(id, playerId)) return JoinOutcome::AlreadyMember;
    if (players >= maxPlayers) return JoinOutcome::Full;
    if (membershipCount(playerId) >= maxLobbiesPerPlayer) return JoinOutcome::TooManyLobbies;
    insertPlayer(id, playerId, now);
    prepare("UPDATE lobbies SET player_count = player_count + 1 WHERE id = $1").bind(id).run();
    tx.commit();
    return JoinOutcome::Joined;
  }

  bool removePlayer(const std::string& id, const std::string& playerId) override {
    std::lock_guard lock(mutex_);
    Transaction tx(*this);
    prepare("DELETE FROM lobby_players WHERE lobby_id = $1 AND player_id = $2").bind(id).bind(playerId).run();
    // Refers to the latest completed insert, update or delete, so it has to be read before the
    // count is updated.
    if (sqlite3_changes(db_) == 0) return false;
    prepare("UPDATE lobbies SET player_count = player_count - 1 WHERE id = $1").bind(id).run();
    tx.commit();
    return true;
  }

  bool remove(const std::string& id) override {
    std::lock_guard lock(mutex_);
    prepare("DELETE FROM lobbies WHERE id = $1").bind(id).run();
    // Counts only rows deleted directly; players and data removed by the cascade do not add to it.
    return sqlite3_changes(db_) > 0;
  }

  bool heartbeat(const std::string& id, int64_t now) override {
    std::lock_guard lock(mutex_);
    prepare("UPDATE lobbies SET heartbeat_at = $1 WHERE id = $2").bind(now).bind(id).run();
    return sqlite3_changes(db_) > 0;
  }

  std::optional<Lobby> update(const std::string& id, const LobbyChange& change) override {
    std::lock_guard lock(mutex_);
    Transaction tx(*this);
    // The write lock is already held, so what is read here cannot change before the commit.
    std::optional<Lobby> lobby = load(id);
    if (!lobby) return std::nullopt;
    if (change.name) prepare("UPDATE lobbies SET name = $1 WHERE id = $2").bind(*change.name).bind(id).run();
    // With two arguments, SQLite's MAX returns the larger: asking for 3 in a lobby of 5 players
    // stores 5.
    if (change.maxPlayers)
      prepare("UPDATE lobbies SET max_players = MAX($1, player_count) WHERE id = $2")
          .bind(*change.maxPlayers).bind(id).run();
    if (change.isPrivate)
      prepare("UPDATE lobbies SET is_private = $1 WHERE id = $2").bind(*change.isPrivate ? 1 : 0).bind(id).run();
    int64_t position = static_cast<int64_t>(lobby->data.size());
    // An item without an entry deletes its key, and deleting a key that is not stored changes
    // nothing.
    for (const auto& d : change.data) {
      if (d.entry) putData(id, *d.entry, position++);
      else prepare("DELETE FROM lobby_data WHERE lobby_id = $1 AND key = $2").bind(id).bind(d.key).run();
    }
    std::optional<Lobby> after = load(id);
    tx.commit();
    return after;
  }

  std::vector<std::string> lobbiesOf(const std::string& playerId) override {
    std::lock_guard lock(mutex_);
    Statement s = prepare(
        "SELECT l.id FROM lobby_players p JOIN lobbies l ON l.id = p.lobby_id WHERE p.player_id = $1"
        " ORDER BY l.created_at DESC, l.id DESC");
    s.bind(playerId);
    std::vector<std::string> ids;
    while (s.step()) ids.push_back(s.text(0));
    return ids;
  }

  QueryPage query(const LobbyQuery& query) override {
    std::lock_guard lock(mutex_);
    const sql::QueryStatement q = sql::listing(query);
    Statement s = prepare(q.text);
    for (int64_t v : q.leadingIntegers) s.bind(v);
    if (q.positionId) s.bind(*q.positionId);
    for (int64_t v : q.trailingIntegers) s.bind(v);
    QueryPage page;
    while (s.step()) page.lobbies.push_back(lobbyFromRow(s));
    // Runs two more statements for each lobby, 40 for a page of 20. They stay inside the process,
    // so there is no server round trip to save.
    for (Lobby& lobby : page.lobbies) loadMembersAndData(lobby);
    return page;
  }

  int64_t removeStale(int64_t heartbeatBefore) override {
    std::lock_guard lock(mutex_);
    prepare("DELETE FROM lobbies WHERE heartbeat_at < $1").bind(heartbeatBefore).run();
    return sqlite3_changes(db_);
  }

  StoreCounts counts() override {
    std::lock_guard lock(mutex_);
    Statement s = prepare("SELECT COUNT(*), COALESCE(SUM(player_count), 0) FROM lobbies");
    // An aggregate without GROUP BY gives one row even for an empty table, so the columns can be
    // read without testing the result.
    s.step();
    return {s.integer(0), s.integer(1)};
  }

  bool reachable() override {
    std::lock_guard lock(mutex_);
    try {
      Statement s = prepare("SELECT 1");
      return s.step();
    } catch (const std::exception&) {
      return false;
    }
  }

 private:
  /// Rolls back unless committed. BEGIN IMMEDIATE takes the write lock at once.
  class Transaction {
   public:
    // Taking the write lock before the first read keeps another process on the same file from
    // changing what the checks saw. SQLite does not nest BEGIN, so one of these must end before
    // the next starts.
    explicit Transaction(SqliteLobbyStore& store) : store_(store) { store_.exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
      // The result is ignored because a destructor must not throw.
      if (!done_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
      store_.exec("COMMIT");
      // Set only after COMMIT succeeded; if that throws, the destructor still rolls back.
      done_ = true;
    }

   private:
    SqliteLobbyStore& store_;
    bool done_ = false;
  };

  void exec(const char* text) {
    char* error = nullptr;
    if (sqlite3_exec(db_, text, nullptr, nullptr, &error) != SQLITE_OK) {
      // Copied first, since the message belongs to SQLite and is freed on the next line.
      const std::string why = error ? error : "unknown error";
      sqlite3_free(error);
      throw std::runtime_error("lobby store: " + why);
    }
  }

  // Statements of one text share one cached handle, so two with equal text must not be in use at
  // once; the second would disturb the first. Listings fill the cache quickly: 3 fields and 6
  // operators give 18 texts for one filter and 324 for two. Nothing is evicted, so once 64 are
  // held, any text not among them is prepared and finalized at each use.
  Statement prepare(const std::string& text) {
    auto it = statements_.find(text);
    if (it != statements_.end()) return Statement(db_, it->second);
    const bool cache = statements_.size() < kMaxCachedStatements;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, text.c_str(), -1, cache ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("lobby store: ") + sqlite3_errmsg(db_));
    if (!cache) return Statement(db_, stmt, /*owned=*/true);
    statements_.emplace(text, stmt);
    return Statement(db_, stmt);
  }

  int64_t membershipCount(const std::string& playerId) {
    Statement s = prepare("SELECT COUNT(*) FROM lobby_players WHERE player_id = $1");
    s.bind(playerId);
    s.step();
    return s.integer(0);
  }

  bool isMember(const std::string& id, const std::string& playerId) {
    Statement s = prepare("SELECT 1 FROM lobby_players WHERE lobby_id = $1 AND player_id = $2");
    s.bind(id).bind(playerId);
    return s.step();
  }

  void insertPlayer(const std::string& id, const std::string& playerId, int64_t joinedAt) {
    prepare("INSERT INTO lobby_players (lobby_id, player_id, joined_at) VALUES ($1, $2, $3)")
        .bind(id).bind(playerId).bind(joinedAt).run();
  }

  void putData(const std::string& id, const DataEntry& entry, int64_t position) {
    // A key that exists keeps its place in the order and takes the new value and visibility.
    prepare("INSERT INTO lobby_data (lobby_id, key, value, visibility, position) VALUES ($1, $2, $3, $4, $5)"
            " ON CONFLICT (lobby_id, key) DO UPDATE SET value = excluded.value, visibility = excluded.visibility")
        .bind(id).bind(entry.key).bind(entry.value).bind(entry.visibility == Visibility::Member ? 1 : 0)
        .bind(position).run();
  }

  // Reads columns in the order of kLobbyColumns and copies the texts, so the lobby outlives the
  // statement.
  static Lobby lobbyFromRow(const Statement& s) {
    Lobby lobby;
    lobby.id = s.text(0);
    lobby.name = s.text(1);
    lobby.hostId = s.text(2);
    lobby.maxPlayers = static_cast<int>(s.integer(3));
    lobby.isPrivate = s.integer(4) != 0;
    lobby.createdAt = s.integer(5);
    lobby.heartbeatAt = s.integer(6);
    return lobby;
  }

  std::optional<Lobby> load(const std::string& id) {
    // Remains on its row until the return, which keeps SQLite's read transaction open, so the
    // lobby, its players and its data come from one snapshot even outside an explicit transaction.
    Statement s = prepare(std::string("SELECT ") + sql::kLobbyColumns + " FROM lobbies WHERE id = $1");
    s.bind(id);
    if (!s.step()) return std::nullopt;
    Lobby lobby = lobbyFromRow(s);
    loadMembersAndData(lobby);
    return lobby;
  }

  void loadMembersAndData(Lobby& lobby) {
    Statement p = prepare(
        "SELECT player_id, joined_at FROM lobby_players WHERE lobby_id = $1 ORDER BY joined_at, player_id");
    p.bind(lobby.id);
    while (p.step()) lobby.players.push_back({p.text(0), p.integer(1)});
    Statement d = prepare("SELECT key, value, visibility FROM lobby_data WHERE lobby_id = $1 ORDER BY position, key");
    d.bind(lobby.id);
    while (d.step())
      lobby.data.push_back({d.text(0), d.text(1), d.integer(2) == 1 ? Visibility::Member : Visibility::Public});
  }

  sqlite3* db_ = nullptr;
  // Not recursive: a public method that called another would block itself, which is why shared
  // steps live in private helpers.
  std::mutex mutex_;
  // Owns the cached handles until the store is destroyed; a Statement only borrows them.
  std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<LobbyStore> openSqliteLobbyStore(const std::filesystem::path& file) {
  return std::make_unique<SqliteLobbyStore>(file);
}

}  // namespace rl::lobby
