/*
 * Serves typed preference reads and writes from an SQLite file, turning database errors into
 * defaults and log lines. Construction settles which database is used: the file read-write, the
 * file read-only, a fresh file after a bad one was moved aside, or memory. From then on the
 * getters go through read() and the setters through write(), which catch PrefsDatabaseError and
 * hand it to reportFailure(). path_ follows the choice made at opening, so a caller can compare it
 * with the path it asked for to notice a fallback to memory.
 */
#include "engine/prefs/preference_store.h"

#include <unistd.h>

#include <cassert>
#include <chrono>
#include <ctime>
#include <iostream>
#include <system_error>

#include "engine/prefs/prefs_database.h"

namespace rl {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMemoryPath = ":memory:";
// Files SQLite keeps next to the database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// "prefs.sqlite" -> "prefs.sqlite.broken-20250131T174502Z", with "-2", "-3"...
// appended when that name is taken, so an earlier broken file is never replaced.
fs::path asideName(const fs::path& path) {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::string base = path.string() + ".broken-" + stamp;
  fs::path candidate = base;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link also counts as a taken name. The
  // plain stamp is tried first; a second move within the same second gets "-2".
  for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n)
    candidate = base + "-" + std::to_string(n);
  return candidate;
}

// Renames the file (and SQLite's companion files) aside; returns the new name.
fs::path moveAside(const fs::path& path, std::error_code& ec) {
  fs::path aside = asideName(path);
  // The new name only extends the old one, so the rename stays in the same folder. The database
  // goes first: if that fails, the companions stay beside it and the empty path tells the caller.
  fs::rename(path, aside, ec);
  if (ec) return {};
  for (const char* suffix : kCompanionSuffixes) {
    // SQLite finds a log by the database's name plus the suffix, so the suffix goes after the
    // whole new name: "prefs.sqlite-wal" becomes "prefs.sqlite.broken-<stamp>-wal".
    fs::path companion = path.string() + suffix;
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(companion, ignored)))
      fs::rename(companion, aside.string() + suffix, ignored);
  }
  return aside;
}

/// An existing file that this process may read but not change in place (the
/// file itself or its folder is read-only: SQLite needs both for its log).
bool readableOnly(const fs::path& path) {
  std::error_code ec;
  // A missing file gives false, which leads the caller to the normal open that creates it.
  if (!fs::is_regular_file(path, ec)) return false;
  // A bare name such as "prefs.sqlite" has no parent path; its folder is the current one.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  return ::access(path.c_str(), R_OK) == 0 &&
         (::access(path.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0);
}

}  // namespace

void logPrefsLineToStderr(std::string_view line) { std::cerr << line << '\n'; }

PreferenceStore::PreferenceStore(fs::path path, PrefsLog log)
    : path_(std::move(path)), log_(std::move(log)) {
  openOrRecover();
}

PreferenceStore::PreferenceStore(MemoryTag, PrefsLog log)
    : path_(kMemoryPath), log_(std::move(log)), db_(std::make_unique<PrefsDatabase>(kMemoryPath)) {}

PreferenceStore PreferenceStore::inMemory(PrefsLog log) {
  return PreferenceStore(MemoryTag{}, std::move(log));
}

// The move operations and the destructor are defaulted here because unique_ptr needs the complete
// PrefsDatabase to delete it, and the header only declares that class.
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;
PreferenceStore::~PreferenceStore() = default;

// Tries the choices in order and returns at the first that works, leaving db_ set. Each fallback
// to memory logs before path_ is replaced, so the line still names the file that was asked for.
void PreferenceStore::openOrRecover() {
  std::error_code ec;
  // An error here is not acted on; if the folder is still missing, the open below fails and
  // reports it.
  if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
  std::string problem;
  // This comes before the read-write attempt, whose failure would lead to moving a file that is
  // merely write-protected.
  if (readableOnly(path_)) {
    try {
      db_ = std::make_unique<PrefsDatabase>(path_.string(), PrefsDatabase::Access::ReadOnly);
      log_("preferences: " + quoted(path_) + " may only be read; changes will not be kept");
      return;
    } catch (const PrefsDatabaseError& e) {
      // Damaged as well, and it cannot be moved aside: the run keeps preferences in memory.
      db_ = std::make_unique<PrefsDatabase>(kMemoryPath);
      log_("preferences: " + quoted(path_) + " may only be read and could not be used (" + e.what() +
           "); keeping preferences in memory for this run");
      path_ = kMemoryPath;
      return;
    }
  }
  try {
    db_ = std::make_unique<PrefsDatabase>(path_.string());
    return;
  } catch (const PrefsDatabaseError& e) {
    // Copied because the exception ends with this handler, while the text is still needed for the
    // log line further down.
    problem = e.what();
    if (e.busy()) {
      // The file is fine, another process holds it: leave it alone.
      db_ = std::make_unique<PrefsDatabase>(kMemoryPath);
      log_("preferences: " + quoted(path_) + " is locked by another process (" + problem +
           "); keeping preferences in memory for this run");
      path_ = kMemoryPath;
      return;
    }
  }

  std::string line = "preferences: " + quoted(path_) + " could not be used (" + problem + ")";
  fs::path aside;
  // With nothing at the path there is nothing to move; aside stays empty and the store goes
  // straight to memory.
  if (fs::exists(fs::symlink_status(path_, ec))) {
    aside = moveAside(path_, ec);
    if (aside.empty()) line += "; moving it aside failed (" + ec.message() + ")";
  }
  if (!aside.empty()) {
    line += "; moved it to " + quoted(aside);
    // Recorded before the fresh open, so movedAside() names the old file even if the store then
    // ends up in memory.
    movedAside_ = aside;
    try {
      db_ = std::make_unique<PrefsDatabase>(path_.string());
      log_(line + " and started a fresh store");
      return;
    } catch (const PrefsDatabaseError& e) {
      line += "; a fresh store failed too (" + std::string(e.what()) + ")";
    }
  }
  db_ = std::make_unique<PrefsDatabase>(kMemoryPath);
  path_ = kMemoryPath;
  log_(line + "; keeping preferences in memory for this run");
}

// get_if is null for any other alternative, so a key holding the float 2.5 or an integer beyond 32
// bits yields defaultValue, just as a missing key does.
int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
  auto value = read(key);
  const auto* i = value ? std::get_if<int32_t>(&*value) : nullptr;
  return i ? *i : defaultValue;
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
  auto value = read(key);
  const auto* f = value ? std::get_if<float>(&*value) : nullptr;
  return f ? *f : defaultValue;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
  auto value = read(key);
  auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
  // The text is moved out of the local optional, so it is not copied a second time.
  return text ? std::move(*text) : std::string(defaultValue);
}

void PreferenceStore::setInt(std::string_view key, int value) {
  write(key, PrefValue{static_cast<int32_t>(value)});
}

void PreferenceStore::setFloat(std::string_view key, float value) { write(key, PrefValue{value}); }

void PreferenceStore::setString(std::string_view key, std::string_view value) {
  write(key, PrefValue{std::string(value)});
}

// An empty result can mean an empty store or a failed listing; only the log tells them apart.
std::vector<PrefEntry> PreferenceStore::entries() const {
  assert(db_ && "used after being moved from");
  try {
    return db_->entries();
  } catch (const PrefsDatabaseError& e) {
    reportFailure("listing", "", e);
    return {};
  }
}

// Nothing stands for both a missing key and a failed read, so the getters need a single path to
// their default.
std::optional<PrefValue> PreferenceStore::read(std::string_view key) const {
  assert(db_ && "used after being moved from");
  try {
    return db_->read(key);
  } catch (const PrefsDatabaseError& e) {
    reportFailure("reading", key, e);
    return std::nullopt;
  }
}

void PreferenceStore::write(std::string_view key, PrefValue value) {
  assert(db_ && "used after being moved from");
  try {
    db_->write(key, value);
  } catch (const PrefsDatabaseError& e) {
    reportFailure("writing", key, e);
  }
}

void PreferenceStore::reportFailure(std::string_view doing, std::string_view key,
                                    const PrefsDatabaseError& error) const {
  // The flag is mutable because const reads set it too. It is shared by reading, writing and
  // listing, so a failed read also silences a later failed write.
  if (failureReported_) return;
  failureReported_ = true;
  std::string line = "preferences: " + std::string(doing);
  if (!key.empty()) line += " \"" + std::string(key) + "\"";
  line += " in " + quoted(path_) + " failed (" + error.what() +
          "); further failures of this store are not reported";
  log_(line);
}

}  // namespace rl
