// The store's contract on a real file: kinds, defaults, exact values, keys taken
// literally, persistence across reopen, and sharing one file.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/prefs/preference_store.h"
#include "tests/prefs/prefs_test_support.h"

namespace rl {
namespace {

using test::CapturedLog;
using test::ScratchDir;

// Tests open one or more stores on the same scratch file and check what comes back through the
// typed getters or entries(). Diagnostics go to a captured log, so an empty log shows that nothing
// was reported along the way. Since a getter answers a missing key or a wrong kind with the
// caller's default, the checks mostly pass a default that differs from the stored value. The
// in-memory store is tested without the fixture because it needs no file.
class PrefsStore : public testing::Test {
 protected:
  // Each call builds a separate store on the same path. Stores are locals of the test body, so
  // they are destroyed before the log and folder they use.
  PreferenceStore open() { return PreferenceStore(dir / "prefs.sqlite", log.sink()); }

  ScratchDir dir;
  CapturedLog log;
};

TEST_F(PrefsStore, KeyNeverWrittenYieldsTheDefault) {
  PreferenceStore store = open();
  EXPECT_EQ(store.getInt("IdBike", 7), 7);
  EXPECT_EQ(store.getFloat("RenderDistance", 1000), 1000);
  EXPECT_EQ(store.getString("playername", "Guest"), "Guest");
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(PrefsStore, SameNameDifferentCaseAreIndependentKindsAndEntries) {
  PreferenceStore store = open();
  store.setInt("money", 120);
  EXPECT_EQ(store.getFloat("Money", 0), 0);  // writing "money" leaves "Money" alone
  store.setFloat("Money", 7.25f);
  EXPECT_EQ(store.getInt("money", 0), 120);  // and the reverse
  EXPECT_EQ(store.getFloat("Money", 0), 7.25f);
  // A third spelling that was never written: lookup does not fold case.
  EXPECT_EQ(store.getInt("MONEY", -1), -1);
}

TEST_F(PrefsStore, ReadingAnotherKindYieldsTheDefault) {
  PreferenceStore store = open();
  // All three values look like 5, so a getter that converted between kinds would return 5 instead
  // of its default.
  store.setInt("i", 5);
  store.setFloat("f", 5);
  store.setString("t", "5");
  // Each row: a key holding one kind, read as each other kind.
  EXPECT_EQ(store.getFloat("i", -1), -1);
  EXPECT_EQ(store.getString("i", "d"), "d");
  EXPECT_EQ(store.getInt("f", -1), -1);  // 5.0 is not the integer 5
  EXPECT_EQ(store.getString("f", "d"), "d");
  EXPECT_EQ(store.getInt("t", -1), -1);  // the text "5" is not a number
  EXPECT_EQ(store.getFloat("t", -1), -1);
  // And as their own kind they are there.
  EXPECT_EQ(store.getInt("i", -1), 5);
  EXPECT_EQ(store.getFloat("f", -1), 5);
  EXPECT_EQ(store.getString("t", "d"), "5");
}

TEST_F(PrefsStore, WritingAnotherKindReplacesTheValue) {
  PreferenceStore store = open();
  store.setInt("x", 1);
  store.setString("x", "one");
  EXPECT_EQ(store.getInt("x", 0), 0);
  EXPECT_EQ(store.getString("x", ""), "one");
  // One entry is left, so a key holds a single value whatever its kind, not one value per kind.
  ASSERT_EQ(store.entries().size(), 1u);
}

TEST_F(PrefsStore, ValuesComeBackExactly) {
  const int ints[] = {0, -1, 42, std::numeric_limits<int32_t>::max(),
                      std::numeric_limits<int32_t>::min()};
  // The list reaches the edges of float: 1e-38f and 1e-45f are subnormal, and 3.4e38f is just
  // below the maximum. A lossy text or rounding step on the way to disk would show here.
  const float floats[] = {0.1f, -0.0f, 1e-38f, 3.4e38f, 1000.f, 0.3333333f, 1e-45f};
  const std::string texts[] = {"", "Guest", "Ação é tão bom", "linha 1\nlinha 2",
                               std::string("nul\0inside", 10), std::string(10000, 'x')};
  PreferenceStore store = open();
  for (int v : ints) {
    store.setInt("int", v);
    EXPECT_EQ(store.getInt("int", 0), v);
  }
  for (float v : floats) {
    store.setFloat("float", v);
    float back = store.getFloat("float", 99);
    EXPECT_EQ(back, v);
    // -0.0f == 0.0f is true, so the equality check alone would miss a lost sign.
    EXPECT_EQ(std::signbit(back), std::signbit(v)) << v;
  }
  for (const std::string& v : texts) {
    store.setString("text", v);
    // The default is not empty, so the stored "" can be told from a missing key.
    EXPECT_EQ(store.getString("text", "default"), v);
  }
}

TEST_F(PrefsStore, KeysAreTakenLiterally) {
  // Keys never become SQL, so quotes and SQL syntax are just characters.
  const std::string keys[] = {"'; DROP TABLE prefs; --", "\"quoted\"", "a key with spaces", "",
                              "ção", std::string("nul\0key", 7), "%", "_"};
  PreferenceStore store = open();
  // All keys are written before any is read. If two were treated as the same key, the later index
  // would overwrite the earlier one and the read loop would find it.
  for (size_t i = 0; i < std::size(keys); ++i) store.setInt(keys[i], static_cast<int>(i));
  for (size_t i = 0; i < std::size(keys); ++i)
    EXPECT_EQ(store.getInt(keys[i], -1), static_cast<int>(i)) << keys[i];
  EXPECT_EQ(store.getInt("nul", -1), -1);  // not a prefix match on the NUL key
  EXPECT_EQ(store.entries().size(), std::size(keys));
}

TEST_F(PrefsStore, PersistsAcrossReopen) {
  {
    // The inner block destroys this store, so the values below come from the file and not from a
    // live object.
    PreferenceStore store = open();
    store.setInt("IdBike", 3);
    store.setFloat("RenderDistance", 250.5f);
    store.setString("playername", "Rider");
    store.setInt("IdBike", 4);  // the last write wins
  }
  PreferenceStore reopened = open();
  EXPECT_EQ(reopened.getInt("IdBike", 0), 4);
  EXPECT_EQ(reopened.getFloat("RenderDistance", 0), 250.5f);
  EXPECT_EQ(reopened.getString("playername", ""), "Rider");
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(PrefsStore, EntriesListsEveryKindOrderedByKey) {
  PreferenceStore store = open();
  store.setString("playername", "Rider");
  store.setInt("money", 5);
  store.setFloat("Money", 1.5f);
  std::vector<PrefEntry> entries = store.entries();
  ASSERT_EQ(entries.size(), 3u);
  // Byte order: upper case sorts before lower case.
  EXPECT_EQ(entries[0].key, "Money");
  // Comparing variants checks the kind as well as the value: a stored integer would not equal
  // PrefValue{1.5f}.
  EXPECT_EQ(entries[0].value, PrefValue{1.5f});
  EXPECT_EQ(entries[1].key, "money");
  EXPECT_EQ(entries[1].value, PrefValue{int32_t{5}});
  EXPECT_EQ(entries[2].key, "playername");
  EXPECT_EQ(entries[2].value, PrefValue{std::string("Rider")});
}

TEST_F(PrefsStore, CreatesMissingFolders) {
  auto nested = dir / "a/b/c/prefs.sqlite";
  {
    PreferenceStore store(nested, log.sink());
    store.setInt("k", 1);
    EXPECT_EQ(store.path(), nested);
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(nested));
  // The first store is closed by now; this temporary opens the nested file again and closes at the
  // end of the statement.
  EXPECT_EQ(PreferenceStore(nested, log.sink()).getInt("k", 0), 1);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(PrefsStore, TwoStoresOnOneFileSeeEachOthersWrites) {
  // The command-line tool may run while the game has the file open.
  PreferenceStore game = open();
  PreferenceStore tool = open();
  game.setInt("money", 10);
  // Both stores stay open throughout, so a getter that answered from a private cached copy would
  // return an old value.
  EXPECT_EQ(tool.getInt("money", 0), 10);
  tool.setInt("money", 99);
  EXPECT_EQ(game.getInt("money", 0), 99);
}

TEST_F(PrefsStore, MovedStoreKeepsWorking) {
  PreferenceStore store = open();
  store.setInt("k", 1);
  // From here on only moved is used. At the end of the test moved is destroyed first and the
  // emptied store second, so both destructors run over one transferred connection.
  PreferenceStore moved = std::move(store);
  moved.setInt("k", 2);
  EXPECT_EQ(moved.getInt("k", 0), 2);
}

TEST(PrefsMemoryStore, WorksAndSharesNothing) {
  PreferenceStore store = PreferenceStore::inMemory();
  store.setString("playername", "Temp");
  EXPECT_EQ(store.getString("playername", ""), "Temp");
  EXPECT_EQ(store.path(), ":memory:");
  // The first in-memory store is still alive and holds "Temp", yet a second one finds nothing and
  // returns the default.
  EXPECT_EQ(PreferenceStore::inMemory().getString("playername", "Guest"), "Guest");
}

}  // namespace
}  // namespace rl
