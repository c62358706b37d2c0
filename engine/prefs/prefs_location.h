#pragma once
// Where the preference file lives. In order of precedence:
//   1. the command-line flag `--prefs PATH` (or `--prefs=PATH`),
//   2. the environment variable RODALIVRE_PREFS,
//   3. $XDG_DATA_HOME/rodalivre/prefs.sqlite (only an absolute XDG_DATA_HOME counts),
//   4. $HOME/.local/share/rodalivre/prefs.sqlite,
//   5. prefs.sqlite in the working directory when there is no home at all.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rl {

/// Looks up an environment variable; nothing when it is unset or empty.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

/// Reads the process environment.
std::optional<std::string> systemEnv(const char* name);

/// The value of `--prefs PATH` or `--prefs=PATH` among args; the last one wins.
/// A trailing `--prefs` with no value yields nothing (callers that parse their
/// own command line report it).
std::optional<std::string> prefsFlag(const std::vector<std::string>& args);

/// The preference file for this run, by the precedence above.
std::filesystem::path choosePrefsPath(const std::vector<std::string>& args,
                                      const EnvLookup& env = systemEnv);

}  // namespace rl
