/*
 * Resolves one path by trying sources in turn and returning at the first that answers. systemEnv
 * treats an empty variable like an unset one, so both fall through to the next source. The lookup
 * is a parameter, so a caller can supply its own environment.
 */
#include "engine/prefs/prefs_location.h"

#include <cstdlib>
#include <string_view>

namespace rl {

namespace {
constexpr std::string_view kFlag = "--prefs";
constexpr const char* kFileName = "prefs.sqlite";
constexpr const char* kAppFolder = "rodalivre";
}  // namespace

std::optional<std::string> systemEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> prefsFlag(const std::vector<std::string>& args) {
  std::optional<std::string> found;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == kFlag) {
      // The index moves past the value, so a value is not itself read as a flag: `--prefs
      // --prefs=x` yields "--prefs=x".
      if (i + 1 < args.size()) found = args[++i];
    } else if (arg.size() > kFlag.size() && arg.starts_with(kFlag) && arg[kFlag.size()] == '=') {
      found = std::string(arg.substr(kFlag.size() + 1));
    }
  }
  return found;
}

std::filesystem::path choosePrefsPath(const std::vector<std::string>& args, const EnvLookup& env) {
  namespace fs = std::filesystem;
  if (auto flag = prefsFlag(args)) return *flag;
  if (auto explicitPath = env("RODALIVRE_PREFS")) return *explicitPath;
  // Under the XDG base directory rules a relative XDG_DATA_HOME is invalid
  // and must be ignored.
  if (auto dataHome = env("XDG_DATA_HOME"); dataHome && fs::path(*dataHome).is_absolute())
    return fs::path(*dataHome) / kAppFolder / kFileName;
  if (auto home = env("HOME")) return fs::path(*home) / ".local" / "share" / kAppFolder / kFileName;
  return kFileName;
}

}  // namespace rl
