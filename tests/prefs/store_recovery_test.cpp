// A preference file that cannot be used is reported once, moved aside (never
// deleted) and replaced by a fresh store, so the game still starts.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "engine/prefs/preference_store.h"
#include "tests/prefs/prefs_test_support.h"

namespace rl {
namespace {

namespace fs = std::filesystem;
using test::CapturedLog;
using test::filesStartingWith;
using test::readFile;
using test::runSql;
using test::ScratchDir;
using test::writeFile;


// A real store of many entries, closed (so its log is folded into the file),
// with the middle of the file overwritten.
void makeDamagedStore(const fs::path& path) {
  {
    PreferenceStore store(path, [](std::string_view) {});
    for (int i = 0; i < 400; ++i) store.setString("key" + std::to_string(i), std::string(200, 'v'));
  }
  std::string bytes = readFile(path);
  ASSERT_GT(bytes.size(), 20000u);
  for (size_t i = 8192; i < 12288; ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
  writeFile(path, bytes);
}

// Files moved aside in dir, without the SQLite companion files moved with them.
std::vector<std::string> asideStores(const fs::path& dir) {
  std::vector<std::string> stores;
  for (std::string& name : filesStartingWith(dir, "prefs.sqlite.broken-"))
    if (!name.ends_with("-wal") && !name.ends_with("-shm")) stores.push_back(std::move(name));
  return stores;
}

struct BrokenFileCase {
  const char* what;
  std::function<void(const fs::path&)> make;
};

const BrokenFileCase kBrokenFiles[] = {
    {"text that is not a database",
     [](const fs::path& p) { writeFile(p, "this is not a database, just some text\n"); }},
    {"database header followed by garbage",
     [](const fs::path& p) {
       writeFile(p, std::string("SQLite format 3\0", 16) + std::string(4096, '\x7f'));
     }},
    {"a store with damaged pages", makeDamagedStore},
    {"a database of another shape",
     [](const fs::path& p) { runSql(p, "CREATE TABLE prefs (name TEXT, amount INTEGER);"); }},
};

class PrefsRecovery : public testing::Test {
 protected:
  fs::path path() const { return dir / "prefs.sqlite"; }
  std::vector<std::string> asideFiles() const { return asideStores(dir.path()); }

  ScratchDir dir;
  CapturedLog log;
};

TEST_F(PrefsRecovery, BrokenFileIsMovedAsideAndReplaced) {
  for (const auto& c : kBrokenFiles) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    fs::path file = scratch / "prefs.sqlite";
    c.make(file);
    std::string original = readFile(file);
    CapturedLog captured;
    {
      PreferenceStore store(file, captured.sink());
      EXPECT_EQ(store.path(), file);
      EXPECT_EQ(store.getInt("money", 0), 0);  // the fresh store starts empty
      store.setInt("money", 5);
    }
    // One clear line naming the file and where it went.
    ASSERT_EQ(captured.lines.size(), 1u);
    std::vector<std::string> aside = asideStores(scratch.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(captured.lines[0].find(file.string()), std::string::npos) << captured.lines[0];
    EXPECT_NE(captured.lines[0].find(aside[0]), std::string::npos) << captured.lines[0];
    // The old bytes are kept untouched under the new name.
    EXPECT_TRUE(readFile(scratch / aside[0]) == original);
    // The replacement is a sound store that keeps its writes.
    CapturedLog later;
    EXPECT_EQ(PreferenceStore(file, later.sink()).getInt("money", 0), 5);
    EXPECT_TRUE(later.lines.empty());
  }
}

TEST_F(PrefsRecovery, LogOfTheBrokenFileIsNotReplayedIntoTheFreshStore) {
  // Copy a live store while its newest write is still only in the
  // write-ahead log, then break the copy's main file. The log belongs to the
  // broken file: replayed into the fresh store it would bring back its pages.
  ScratchDir live;
  PreferenceStore writer(live / "prefs.sqlite", log.sink());
  writer.setInt("old", 1);
  fs::copy_file(live / "prefs.sqlite", path());
  fs::copy_file(live / "prefs.sqlite-wal", dir / "prefs.sqlite-wal");
  std::string bytes = readFile(path());
  bytes.replace(0, 16, "not a database!!");
  writeFile(path(), bytes);

  PreferenceStore store(path(), log.sink());
  EXPECT_EQ(store.getInt("old", -1), -1);
  store.setInt("new", 2);
  EXPECT_EQ(PreferenceStore(path(), log.sink()).getInt("new", 0), 2);
  // The broken file and its log are kept together, as they were found.
  std::vector<std::string> aside = asideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(readFile(dir / aside[0]) == bytes);
  EXPECT_TRUE(readFile(dir / (aside[0] + "-wal")) == readFile(live / "prefs.sqlite-wal"));
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(PrefsRecovery, RepeatedFailuresNeverReplaceAnEarlierBrokenFile) {
  // Within one second the time stamps are equal; the names must still differ.
  writeFile(path(), "first broken file");
  { PreferenceStore store(path(), log.sink()); }
  writeFile(path(), "second broken file");
  { PreferenceStore store(path(), log.sink()); }
  std::vector<std::string> aside = asideFiles();
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents = {readFile(dir / aside[0]), readFile(dir / aside[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first broken file", "second broken file"}));
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(PrefsRecovery, FolderInTheWayIsMovedAside) {
  fs::create_directory(path());
  writeFile(path() / "inside.txt", "kept");
  PreferenceStore store(path(), log.sink());
  store.setInt("k", 2);
  EXPECT_EQ(store.getInt("k", 0), 2);
  std::vector<std::string> aside = asideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readFile(dir / aside[0] / "inside.txt"), "kept");
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(PrefsRecovery, EmptyFileIsAFreshStoreNotABrokenOne) {
  // What a crash right after creating the file leaves behind.
  writeFile(path(), "");
  PreferenceStore store(path(), log.sink());
  store.setInt("k", 3);
  EXPECT_EQ(store.getInt("k", 0), 3);
  EXPECT_TRUE(asideFiles().empty());
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(PrefsRecovery, FileInUseByAnotherWriterIsNotMistakenForBroken) {
  { PreferenceStore first(path(), log.sink()); first.setInt("money", 8); }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES ('x', 1);", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  {
    PreferenceStore store(path(), log.sink());
    EXPECT_EQ(store.path(), path());
    EXPECT_EQ(store.getInt("money", 0), 8);
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(asideFiles().empty());
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(PrefsRecovery, UnusableLocationFallsBackToMemory) {
  // The folder cannot be made because a file holds its name.
  writeFile(dir / "blocker", "a file, not a folder");
  fs::path impossible = dir / "blocker" / "prefs.sqlite";
  PreferenceStore store(impossible, log.sink());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(impossible.string()), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("memory"), std::string::npos) << log.lines[0];
  EXPECT_EQ(store.path(), ":memory:");
  store.setString("playername", "Still playing");
  EXPECT_EQ(store.getString("playername", ""), "Still playing");
  EXPECT_EQ(readFile(dir / "blocker"), "a file, not a folder");
}

}  // namespace
}  // namespace rl
