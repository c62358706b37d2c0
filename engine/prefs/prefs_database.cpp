#include "engine/prefs/prefs_database.h"

#include <sqlite3.h>

#include <limits>

namespace rl {

namespace {

// STRICT with an ANY column keeps every value exactly as bound: an integer
// stays an integer, a float a real, a text a text (a plain column would
// apply type affinity and could turn the text "12" into a number).
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value ANY NOT NULL"
    ") STRICT, WITHOUT ROWID";

constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2)"
    " ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kList = "SELECT key, value FROM prefs ORDER BY key";

// How long a statement waits for another process (the command-line tool, a
// second game instance) to release its lock before failing as busy.
constexpr int kBusyTimeoutMs = 5000;

// Resets a statement when a query is done with it, however it ends, so the
// next use starts clean and no read transaction stays open.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
  ~ResetOnExit() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* statement_;
};

std::string_view columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return {text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

std::optional<PrefValue> columnValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: {
      sqlite3_int64 v = sqlite3_column_int64(statement, column);
      // Only 32-bit integers are ever written; a wider one was put there by
      // another program and is kept whole.
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return PrefValue{static_cast<int64_t>(v)};
      return PrefValue{static_cast<int32_t>(v)};
    }
    case SQLITE_FLOAT:
      return PrefValue{static_cast<float>(sqlite3_column_double(statement, column))};
    case SQLITE_TEXT:
      return PrefValue{std::string(columnText(statement, column))};
    default:
      return std::nullopt;
  }
}

}  // namespace

bool PrefsDatabaseError::busy() const {
  int primary = code_ & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void PrefsDatabase::StatementDeleter::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

PrefsDatabase::PrefsDatabase(const std::string& path, Access access) {
  if (access == Access::ReadOnly) {
    openReadOnly(path);
    return;
  }
  try {
    // Even a failed open hands back a connection, closed below.
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) fail(rc, "opening");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file has passed every check, closing must not fold a
    // write-ahead log into it (or delete the log): a file found unusable is
    // moved aside exactly as it was found, together with its log.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Every check comes before anything that rewrites the file. A file that
    // is not a database only shows it on the first read: the integrity check.
    checkIntegrity();
    execute(kCreateTable);
    // Preparing also proves that an existing table has the expected shape.
    select_ = prepare(kSelect);
    upsert_ = prepare(kUpsert);
    list_ = prepare(kList);
    // Write-ahead log with a sync of the log on every commit: each write is
    // on disk when it returns, and a process killed mid-write leaves the
    // file as of the last completed write.
    execute("PRAGMA journal_mode = WAL");
    execute("PRAGMA synchronous = FULL");
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  } catch (...) {
    select_.reset();
    upsert_.reset();
    list_.reset();
    sqlite3_close(db_);
    throw;
  }
}

void PrefsDatabase::openReadOnly(const std::string& path) {
  try {
    // Immutable: no lock and no write-ahead index to create next to a file in a
    // folder that may not be writable. Writes made since the last checkpoint by
    // a game still running are not seen; a file nobody may write has none.
    const std::string uri = "file:" + path + "?immutable=1";
    int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) fail(rc, "opening read-only");
    sqlite3_extended_result_codes(db_, 1);
    checkIntegrity();
    select_ = prepare(kSelect);
    list_ = prepare(kList);
  } catch (...) {
    select_.reset();
    list_.reset();
    sqlite3_close(db_);
    throw;
  }
}

PrefsDatabase::~PrefsDatabase() {
  // Statements must go before the connection they belong to.
  select_.reset();
  upsert_.reset();
  list_.reset();
  sqlite3_close(db_);
}

std::optional<PrefValue> PrefsDatabase::read(std::string_view key) {
  sqlite3_stmt* s = select_.get();
  ResetOnExit reset(s);
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) fail(rc, "reading");
  return columnValue(s, 0);
}

void PrefsDatabase::write(std::string_view key, const PrefValue& value) {
  if (!upsert_) throw PrefsDatabaseError(SQLITE_READONLY, "writing: the preferences file is read-only");
  sqlite3_stmt* s = upsert_.get();
  ResetOnExit reset(s);
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const auto* i = std::get_if<int32_t>(&value)) {
    sqlite3_bind_int(s, 2, *i);
  } else if (const auto* wide = std::get_if<int64_t>(&value)) {
    sqlite3_bind_int64(s, 2, *wide);
  } else if (const auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_double(s, 2, *f);
  } else {
    const auto& text = std::get<std::string>(value);
    sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
  int rc = sqlite3_step(s);
  if (rc != SQLITE_DONE) fail(rc, "writing");
}

std::vector<PrefEntry> PrefsDatabase::entries() {
  sqlite3_stmt* s = list_.get();
  ResetOnExit reset(s);
  std::vector<PrefEntry> result;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    if (auto value = columnValue(s, 1))
      result.push_back({std::string(columnText(s, 0)), std::move(*value)});
  }
  if (rc != SQLITE_DONE) fail(rc, "listing");
  return result;
}

void PrefsDatabase::execute(const char* sql) {
  // Pragmas answer with a row (journal_mode names the mode); step to the end.
  Statement statement = prepare(sql);
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) fail(rc, "setting up");
}

PrefsDatabase::Statement PrefsDatabase::prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) fail(rc, "preparing");
  return Statement(statement);
}

void PrefsDatabase::checkIntegrity() {
  Statement check = prepare("PRAGMA quick_check");
  int rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) fail(rc, "checking integrity");
  std::string_view verdict = columnText(check.get(), 0);
  if (verdict != "ok")
    throw PrefsDatabaseError(SQLITE_CORRUPT, "integrity check failed: " + std::string(verdict));
}

void PrefsDatabase::fail(int code, std::string_view doing) {
  std::string message = std::string(doing) + ": " + sqlite3_errstr(code);
  // The connection's own message names the detail ("no such column: value").
  if (db_ && sqlite3_extended_errcode(db_) == code) {
    std::string detail = sqlite3_errmsg(db_);
    if (detail != sqlite3_errstr(code)) message += " (" + detail + ")";
  }
  throw PrefsDatabaseError(code, message);
}

}  // namespace rl
