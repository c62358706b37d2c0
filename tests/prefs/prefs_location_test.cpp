// Which preference file a run uses: flag, then environment, then the XDG data
// folder, then the home folder.
#include <gtest/gtest.h>

#include <map>

#include "engine/prefs/prefs_location.h"

namespace rl {
namespace {

// Checks how choosePrefsPath picks a file from an argument list and an environment lookup passed
// in as a function, so the cases need no change to the real process environment. Each row holds
// arguments, variables and the expected path, and one loop wraps the variables in a fake lookup
// and compares. The last test covers systemEnv, the real lookup, which the table does not go
// through.
EnvLookup fakeEnv(std::map<std::string, std::string> vars) {
  // The map is captured by copy, so the returned lookup stays valid after the parameter is gone.
  return [vars](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    // An empty value gives nullopt like a missing one, so an empty RODALIVRE_PREFS falls through
    // to the next source.
    if (it == vars.end() || it->second.empty()) return std::nullopt;
    return it->second;
  };
}

TEST(PrefsLocation, Precedence) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string expected;
  };
  const std::map<std::string, std::string> everything = {
      {"RODALIVRE_PREFS", "/env/p.sqlite"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/r"}};
  const Case cases[] = {
      {"flag beats everything", {"--prefs", "/flag.sqlite"}, everything, "/flag.sqlite"},
      {"flag with equals sign", {"--prefs=/eq.sqlite"}, everything, "/eq.sqlite"},
      {"last flag wins", {"--prefs", "/a", "--prefs=/b"}, everything, "/b"},
      {"flag among other arguments", {"prefs", "list", "--prefs", "rel.sqlite"}, everything,
       "rel.sqlite"},
      {"environment variable next", {"prefs", "list"}, everything, "/env/p.sqlite"},
      {"XDG data folder next",
       {},
       {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/r"}},
       "/xdg/rodalivre/prefs.sqlite"},
      {"relative XDG data folder is ignored",
       {},
       {{"XDG_DATA_HOME", "relative/data"}, {"HOME", "/home/r"}},
       "/home/r/.local/share/rodalivre/prefs.sqlite"},
      {"empty variables count as unset",
       {},
       {{"RODALIVRE_PREFS", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/home/r"}},
       "/home/r/.local/share/rodalivre/prefs.sqlite"},
      {"no home at all", {}, {}, "prefs.sqlite"},
      {"flag without a value is ignored", {"--prefs"}, {{"HOME", "/h"}},
       "/h/.local/share/rodalivre/prefs.sqlite"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(choosePrefsPath(c.args, fakeEnv(c.env)), c.expected) << c.what;
}

TEST(PrefsLocation, SystemEnvReadsTheProcessEnvironment) {
  EXPECT_FALSE(systemEnv("RODALIVRE_SURELY_UNSET_VARIABLE").has_value());
  // Needs PATH to be set where the tests run.
  EXPECT_TRUE(systemEnv("PATH").has_value());
}

}  // namespace
}  // namespace rl
