#pragma once
// The persisted preference store: integers, floats and texts by case-sensitive
// key, kept in an SQLite file across runs.
//
// Contract:
//  - A read names the kind and a default; a key never written, or holding a
//    value of another kind, yields the default. Writing a key replaces its
//    value whatever kind it held ("money" as an integer and "Money" as a float
//    are two unrelated keys).
//  - Every write is on disk when the call returns; there is no save call.
//    A process killed at any moment leaves a valid file with every write that
//    returned.
//  - A file that may only be read (it or its folder is read-only) is read as
//    it is; writes fail (logged once) and change nothing.
//  - The store always works. A file that cannot be opened or fails its
//    integrity check is reported in one log line, renamed aside with a time
//    stamp (never deleted) and replaced by a fresh file; if even that fails,
//    the store keeps its values in memory for the run. A read or write that
//    fails later is logged (the first time only) and reads yield the default.
//  - One thread uses a store at a time; other processes may share the file.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/pref_entry.h"

namespace rl {

class PrefsDatabase;
class PrefsDatabaseError;

/// Receives one complete line of diagnostics (without a line feed).
using PrefsLog = std::function<void(std::string_view line)>;

/// The default log: each line to standard error.
void logPrefsLineToStderr(std::string_view line);

class PreferenceStore {
 public:
  /// Opens the file at path, creating it and its folders when missing.
  explicit PreferenceStore(std::filesystem::path path, PrefsLog log = logPrefsLineToStderr);
  /// A store that lives in memory only (for tests of code that reads
  /// preferences); nothing is kept once it is gone.
  static PreferenceStore inMemory(PrefsLog log = logPrefsLineToStderr);

  PreferenceStore(PreferenceStore&&) noexcept;
  PreferenceStore& operator=(PreferenceStore&&) noexcept;
  ~PreferenceStore();

  int getInt(std::string_view key, int defaultValue) const;
  float getFloat(std::string_view key, float defaultValue) const;
  std::string getString(std::string_view key, std::string_view defaultValue) const;

  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  /// Every entry, ordered by key bytes (for the command-line tool).
  std::vector<PrefEntry> entries() const;

  /// The file in use; ":memory:" once the store fell back to memory.
  const std::filesystem::path& path() const { return path_; }
  /// Where the file went when it was found damaged at opening (and a fresh one
  /// took its place); nothing when it was sound.
  const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

 private:
  struct MemoryTag {};
  PreferenceStore(MemoryTag, PrefsLog log);

  void openOrRecover();
  std::optional<PrefValue> read(std::string_view key) const;
  void write(std::string_view key, PrefValue value);
  void reportFailure(std::string_view doing, std::string_view key,
                     const PrefsDatabaseError& error) const;

  std::filesystem::path path_;
  PrefsLog log_;
  std::unique_ptr<PrefsDatabase> db_;
  std::optional<std::filesystem::path> movedAside_;
  // Only the first failure after opening is logged: a broken disk must not
  // flood the log from reads made every frame.
  mutable bool failureReported_ = false;
};

}  // namespace rl
