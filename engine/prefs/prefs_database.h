#pragma once
// The SQLite file behind the preference store: one table of key -> value, where
// the value's SQLite storage class (integer, real, text) is its kind.
//
// This class is mechanics only: it opens, checks and queries the file and throws
// PrefsDatabaseError on any SQLite failure. Policy (what to do with a broken
// file, what a failed read yields) lives in PreferenceStore.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/pref_entry.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rl {

class PrefsDatabaseError : public std::runtime_error {
 public:
  PrefsDatabaseError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  /// True when another connection holds a lock: the file is fine, just busy.
  bool busy() const;

 private:
  int code_;
};

class PrefsDatabase {
 public:
  enum class Access { ReadWrite, ReadOnly };

  /// Opens or creates the file (":memory:" for a store that lives in memory),
  /// switches it to write-ahead logging with a sync on every commit, checks
  /// its integrity and prepares the statements. Throws if any step fails.
  /// ReadOnly opens an existing file for reading only, touching nothing beside
  /// it (for a file or folder this process may not write); writes then throw.
  explicit PrefsDatabase(const std::string& path, Access access = Access::ReadWrite);
  ~PrefsDatabase();
  PrefsDatabase(const PrefsDatabase&) = delete;
  PrefsDatabase& operator=(const PrefsDatabase&) = delete;

  /// The value under key, or nothing when the key was never written. A value
  /// of a storage class the store never writes (blob, null) reads as nothing.
  std::optional<PrefValue> read(std::string_view key);
  /// Inserts or replaces; the value is on disk when this returns.
  void write(std::string_view key, const PrefValue& value);
  /// Every entry in byte order of the keys.
  std::vector<PrefEntry> entries();

 private:
  struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

  void openReadOnly(const std::string& path);
  void execute(const char* sql);
  Statement prepare(const char* sql);
  void checkIntegrity();
  [[noreturn]] void fail(int code, std::string_view doing);

  sqlite3* db_ = nullptr;
  Statement select_, upsert_, list_;
};

}  // namespace rl
