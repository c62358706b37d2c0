// The `prefs` command: list, get and set round-trip through a real file, and
// bad input is refused with a clear message, a non-zero status and no write.
#include <gtest/gtest.h>

#include <sstream>

#include <unistd.h>

#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs_cli.h"
#include "tests/prefs/prefs_test_support.h"

namespace rl {
namespace {

using test::ScratchDir;

// The tests call runPrefsCommand in-process with a word list and string streams, and this struct
// carries back the exit status and both outputs. Each command opens the file named by --prefs
// itself. The fixture can open the same file directly, either to prepare it beforehand or to check
// what a command left behind. Results are judged on three things together: the status, which
// stream the text went to, and the content of the file.
struct CommandResult {
  int status;
  std::string out, err;
};

class PrefsCli : public testing::Test {
 protected:
  // Runs `prefs --prefs <scratch file> WORDS...`.
  CommandResult run(std::vector<std::string> words, const std::vector<PrefEntry>& defaults = {}) {
    // The first word stands for the program name. The --prefs pair comes before the test's words,
    // so an empty list still reaches the "missing subcommand" check with a valid path.
    std::vector<std::string> args = {"prefs", "--prefs", path().string()};
    args.insert(args.end(), words.begin(), words.end());
    std::ostringstream out, err;
    int status = runPrefsCommand(args, out, err, defaults);
    return {status, out.str(), err.str()};
  }
  std::filesystem::path path() const { return dir / "prefs.sqlite"; }
  // Opens a new store on each call. Used as a temporary it closes at the end of the statement, so
  // it reads what is really in the file.
  PreferenceStore store() { return PreferenceStore(path()); }

  ScratchDir dir;
};

TEST_F(PrefsCli, SetThenGetEachKind) {
  struct Case {
    std::vector<std::string> set;
    // The line expected from both set and get: key, kind and value separated by tabs. A line break
    // in the value is printed as backslash-n so that an entry stays on one line, and 0.1 must
    // print as 0.1, not as the longer digits of the nearest float.
    std::string printed;
  };
  const Case cases[] = {
      {{"money", "--int", "120"}, "money\tint\t120\n"},
      {{"npa", "--int", "-1"}, "npa\tint\t-1\n"},  // a negative value is a value, not an option
      {{"Money", "--float", "12.75"}, "Money\tfloat\t12.75\n"},
      {{"RenderDistance", "--float", "0.1"}, "RenderDistance\tfloat\t0.1\n"},
      {{"playername", "--text", "Zé Rider"}, "playername\ttext\tZé Rider\n"},
      {{"error", "--text", "Falha\nna sessão"}, "error\ttext\tFalha\\nna sessão\n"},
      {{"ID", "--text", ""}, "ID\ttext\t\n"},
  };
  for (const auto& c : cases) {
    CommandResult set = run({"set", c.set[0], c.set[1], c.set[2]});
    EXPECT_EQ(set.status, kPrefsOk) << set.err;
    EXPECT_EQ(set.out, c.printed);
    CommandResult get = run({"get", c.set[0]});
    EXPECT_EQ(get.status, kPrefsOk) << get.err;
    EXPECT_EQ(get.out, c.printed);
  }
  // What the tool wrote, the game reads with the same kinds.
  PreferenceStore s = store();
  EXPECT_EQ(s.getInt("money", 0), 120);
  EXPECT_EQ(s.getInt("npa", 0), -1);
  EXPECT_EQ(s.getFloat("Money", 0), 12.75f);
  EXPECT_EQ(s.getFloat("RenderDistance", 0), 0.1f);
  EXPECT_EQ(s.getString("playername", ""), "Zé Rider");
  // The escaping exists only in the printed line; the stored text keeps its real line break.
  EXPECT_EQ(s.getString("error", "x"), "Falha\nna sessão");
}

TEST_F(PrefsCli, ListShowsWhatTheGameWrote) {
  {
    PreferenceStore s = store();
    s.setInt("money", 5);
    s.setFloat("Money", 2.5f);
    // A raw tab in the output would look like another column, so the listing has to escape it.
    s.setString("playername", "Tab\there");
  }
  CommandResult list = run({"list"});
  EXPECT_EQ(list.status, kPrefsOk) << list.err;
  EXPECT_EQ(list.out, "Money\tfloat\t2.5\nmoney\tint\t5\nplayername\ttext\tTab\\there\n");
  EXPECT_EQ(list.err, "");
}

TEST_F(PrefsCli, ListOfAFreshStoreIsEmpty) {
  CommandResult list = run({"list"});
  EXPECT_EQ(list.status, kPrefsOk);
  EXPECT_EQ(list.out, "");
}

TEST_F(PrefsCli, KeysTheGameKnowsShowTheirDefaultUntilWritten) {
  // The tool learns the known keys from its caller. With an empty list, as in most tests here,
  // only stored keys are shown.
  const std::vector<PrefEntry> defaults = {{"IdBike", int32_t{0}}, {"playername", std::string("Guest")}};
  CommandResult fresh = run({"list"}, defaults);
  EXPECT_EQ(fresh.out, "IdBike\tint\t0\t(default)\nplayername\ttext\tGuest\t(default)\n");
  CommandResult get = run({"get", "playername"}, defaults);
  EXPECT_EQ(get.status, kPrefsOk) << "what the game reads is an answer";
  EXPECT_EQ(get.out, "playername\ttext\tGuest\t(default)\n");

  // Writing IdBike removes the "(default)" mark from that key only; playername was not written and
  // keeps its mark.
  run({"set", "IdBike", "--int", "2"}, defaults);
  EXPECT_EQ(run({"list"}, defaults).out, "IdBike\tint\t2\nplayername\ttext\tGuest\t(default)\n");
  EXPECT_EQ(run({"get", "IdBike"}, defaults).out, "IdBike\tint\t2\n");
  EXPECT_EQ(run({"get", "Unknown"}, defaults).status, kPrefsKeyNotSet) << "an unknown key stays not set";
}

TEST_F(PrefsCli, SetChangesTheKind) {
  run({"set", "x", "--int", "1"});
  CommandResult set = run({"set", "x", "--text", "one"});
  EXPECT_EQ(set.out, "x\ttext\tone\n");
  // The earlier integer 1 is gone, so the integer read falls back to -5.
  EXPECT_EQ(store().getInt("x", -5), -5);
}

TEST_F(PrefsCli, GetOfAMissingKeySaysSo) {
  CommandResult get = run({"get", "IdBike"});
  EXPECT_EQ(get.status, kPrefsKeyNotSet);
  // Standard output stays empty, so a script reading it cannot take the message for a value.
  EXPECT_EQ(get.out, "");
  EXPECT_NE(get.err.find("\"IdBike\" is not set"), std::string::npos) << get.err;
}

TEST_F(PrefsCli, BadInputIsRefusedAndWritesNothing) {
  struct Case {
    // Label for SCOPED_TRACE, which names the failing row.
    const char* what;
    std::vector<std::string> words;
    const char* message;  // part of what err must say
  };
  // The range rows sit just outside the limits: 2147483648 is one more than the largest 32-bit
  // integer, and 1e39 exceeds the largest float, about 3.4e38. "12abc" and "1.5" begin with a
  // valid integer, so the parser has to consume the whole word rather than stop at the first bad
  // character.
  const Case cases[] = {
      {"no subcommand", {}, "missing subcommand"},
      {"unknown subcommand", {"delete", "money"}, "unknown subcommand \"delete\""},
      {"unknown kind", {"set", "money", "--bool", "1"}, "unknown option --bool"},
      {"no kind", {"set", "money", "5"}, "set needs the kind"},
      {"missing value", {"set", "money", "--int"}, "--int needs a VALUE"},
      {"missing key", {"set", "--int", "5"}, "set needs a KEY"},
      {"two kinds", {"set", "money", "--int", "5", "--float", "5"}, "only one of"},
      {"not an integer", {"set", "money", "--int", "abc"}, "\"abc\" is not an integer"},
      {"trailing junk", {"set", "money", "--int", "12abc"}, "\"12abc\" is not an integer"},
      {"fraction as integer", {"set", "money", "--int", "1.5"}, "is not an integer"},
      {"empty integer", {"set", "money", "--int", ""}, "is not an integer"},
      {"integer too big", {"set", "money", "--int", "2147483648"}, "out of range"},
      {"not a number", {"set", "Money", "--float", "lots"}, "\"lots\" is not a number"},
      {"not finite", {"set", "Money", "--float", "inf"}, "not a finite number"},
      {"nan", {"set", "Money", "--float", "nan"}, "not a finite number"},
      {"float too big", {"set", "Money", "--float", "1e39"}, "out of range"},
      {"get without key", {"get"}, "get needs a KEY"},
      {"get with two keys", {"get", "a", "b"}, "get takes one KEY"},
      {"kind on get", {"get", "money", "--int", "1"}, "--int only goes with set"},
      {"list with key", {"list", "money"}, "list takes no KEY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CommandResult r = run(c.words);
    EXPECT_EQ(r.status, kPrefsUsageError);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage:"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
  // All rows ran against the same file, so one check at the end covers them all: no refused
  // command left an entry.
  EXPECT_TRUE(store().entries().empty());
}

TEST_F(PrefsCli, PrefsFlagNeedsAPath) {
  std::ostringstream out, err;
  // Calls runPrefsCommand directly because run() always supplies a path. Here --prefs is the last
  // word and nothing follows it.
  EXPECT_EQ(runPrefsCommand({"prefs", "list", "--prefs"}, out, err), kPrefsUsageError);
  EXPECT_NE(err.str().find("--prefs needs a PATH"), std::string::npos) << err.str();
  // An empty path after the equals sign is refused like a missing one.
  EXPECT_EQ(runPrefsCommand({"prefs", "list", "--prefs="}, out, err), kPrefsUsageError);
}

TEST_F(PrefsCli, PrefsFlagWithEqualsSign) {
  std::ostringstream out, err;
  // The option also works after the subcommand and its value, not just in front of them.
  EXPECT_EQ(runPrefsCommand({"prefs", "set", "k", "--int", "4", "--prefs=" + path().string()},
                            out, err),
            kPrefsOk)
      << err.str();
  EXPECT_EQ(store().getInt("k", 0), 4);
}

TEST_F(PrefsCli, ValueThatLooksLikeTheFlagIsStillAValue) {
  // The word after --text must be consumed as its value before it is compared with option names.
  // Otherwise this --prefs would be treated as an option lacking a path.
  CommandResult set = run({"set", "playername", "--text", "--prefs"});
  EXPECT_EQ(set.status, kPrefsOk) << set.err;
  EXPECT_EQ(store().getString("playername", ""), "--prefs");
}

TEST_F(PrefsCli, HelpPrintsUsage) {
  CommandResult help = run({"--help"});
  EXPECT_EQ(help.status, kPrefsOk);
  // Requested help goes to standard output with an OK status, whereas a usage error prints the
  // same usage on the error stream.
  EXPECT_NE(help.out.find("usage:"), std::string::npos);
}

TEST_F(PrefsCli, UnusableFileIsAFailureNotASilentMemoryWrite) {
  // blocker is a regular file, so no folder can exist under that name and the store path below it
  // cannot be created. This holds for root too, unlike a permission-based setup.
  test::writeFile(dir / "blocker", "x");
  std::ostringstream out, err;
  int status = runPrefsCommand(
      {"prefs", "set", "k", "--int", "1", "--prefs", (dir / "blocker" / "p.sqlite").string()}, out,
      err);
  EXPECT_EQ(status, kPrefsStoreFailed);
  EXPECT_NE(err.str().find("cannot be used"), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
}

TEST_F(PrefsCli, BrokenFileIsRepairedAndReported) {
  test::writeFile(path(), "not a database");
  // Setting a value succeeds on a damaged file, because the bad file is moved aside and the new
  // store takes the write. The move is still reported on the error stream.
  CommandResult set = run({"set", "money", "--int", "9"});
  EXPECT_EQ(set.status, kPrefsOk);
  EXPECT_NE(set.err.find("moved it to"), std::string::npos) << set.err;
  EXPECT_EQ(store().getInt("money", 0), 9);
}

// Reading a damaged store must not look like reading an empty one.
class ReadsOfADamagedStore : public PrefsCli, public testing::WithParamInterface<const char*> {};

TEST_P(ReadsOfADamagedStore, SayItWasDamagedAndWhereItWent) {
  test::writeFile(path(), "not a database");
  // The test parameter is the subcommand. get also needs a key, while list would refuse one.
  std::vector<std::string> words{GetParam()};
  if (words[0] == "get") words.push_back("money");
  CommandResult read = run(words);
  EXPECT_EQ(read.status, kPrefsStoreFailed);
  EXPECT_EQ(read.out, "");
  EXPECT_NE(read.err.find("was damaged; it was moved to"), std::string::npos) << read.err;
  EXPECT_NE(read.err.find(".broken-"), std::string::npos) << "names where it went: " << read.err;
  bool asideExists = false;
  // The end of the new name is not known here, so the folder is searched for a file starting with
  // "prefs.sqlite.broken-"; rfind with position 0 matches only at the start.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    asideExists |= entry.path().filename().string().rfind("prefs.sqlite.broken-", 0) == 0;
  EXPECT_TRUE(asideExists);
  // The failure is reported once: the first read moved the damaged file away, so the next command
  // finds a usable store.
  EXPECT_EQ(run({"list"}).status, kPrefsOk) << "the fresh store reads normally afterwards";
}

INSTANTIATE_TEST_SUITE_P(PrefsCli, ReadsOfADamagedStore, testing::Values("get", "list"));

TEST_F(PrefsCli, AnIntegerBeyond32BitsFromAnotherProgramShowsWhole) {
  { PreferenceStore s = store(); s.setInt("IdBike", 1); }
  // Raw SQL is needed because setInt takes a 32-bit value. The store opened just before has
  // already created the prefs table that this statement inserts into.
  test::runSql(path(), "INSERT INTO prefs (key, value) VALUES ('money', 5000000000)");
  CommandResult get = run({"get", "money"});
  EXPECT_EQ(get.status, kPrefsOk) << get.err;
  // The tool prints the full number and adds a note, since 5000000000 does not fit in 32 bits and
  // getInt returns the caller's default for it.
  EXPECT_EQ(get.out, "money\tint\t5000000000\t(beyond 32 bits: the game reads its default)\n");
  EXPECT_EQ(store().getInt("money", 7), 7) << "the game's 32-bit read takes its default";
  EXPECT_NE(run({"list"}).out.find("money\tint\t5000000000"), std::string::npos);
}

TEST_F(PrefsCli, AReadOnlyStoreInAReadOnlyFolderCanStillBeRead) {
  // Root ignores permission bits, so the set command below would succeed and the test would prove
  // nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  { PreferenceStore s = store(); s.setInt("money", 40); s.setString("playername", "Zé"); }
  std::filesystem::permissions(path(), std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
  // Without write permission on the folder no file can be created, renamed or removed in it, so
  // reading has to work without making helper files beside the database.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::replace);
  // All three commands run while the permissions are restricted; their results are checked only
  // after access is restored.
  CommandResult get = run({"get", "money"});
  CommandResult list = run({"list"});
  CommandResult set = run({"set", "money", "--int", "41"});
  // Restored before any check, so that the final store() can open the file normally and the
  // scratch folder can be removed even if a check fails.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  std::filesystem::permissions(path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace);
  EXPECT_EQ(get.status, kPrefsOk) << get.err;
  EXPECT_EQ(get.out, "money\tint\t40\n");
  EXPECT_EQ(list.out, "money\tint\t40\nplayername\ttext\tZé\n");
  EXPECT_EQ(set.status, kPrefsStoreFailed) << "a write that cannot stick says so";
  // The refused set left the old value in place: still 40, not 41.
  EXPECT_EQ(store().getInt("money", 0), 40);
}

}  // namespace
}  // namespace rl
