/*
 * Runs the prefs command in stages: parse() sorts the arguments into words and options,
 * checkShape() tests them against the subcommand, and parseValue() converts the value for set.
 * Only then does runPrefsCommand() open the store and pass it to listEntries(), getEntry() or
 * setEntry(). A problem in the early stages ends in usageError() with the store unopened. The
 * later stages rely on the earlier checks when they index the words and dereference the new value.
 */
#include "engine/prefs/prefs_cli.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs_location.h"

namespace rl {

namespace {

constexpr const char* kUsage =
    "usage: rodalivre prefs list [--prefs PATH]\n"
    "       rodalivre prefs get KEY [--prefs PATH]\n"
    "       rodalivre prefs set KEY --int|--float|--text VALUE [--prefs PATH]\n";

enum class Kind { Int, Float, Text };

// The command line once read; `error` is set when it makes no sense.
struct ParsedCommand {
  // words[0] is the subcommand and words[1] the key; checkShape() must pass before either is
  // indexed.
  std::vector<std::string> words;  // the subcommand and its operands
  // Set together with kindFlag and value, so a present kind means that a value was given.
  std::optional<Kind> kind;
  std::string kindFlag;  // as typed, for messages
  std::string value;
  std::optional<std::string> prefsPath;
  bool help = false;
  std::string error;
};

std::optional<Kind> kindOfFlag(std::string_view flag) {
  if (flag == "--int") return Kind::Int;
  if (flag == "--float") return Kind::Float;
  if (flag == "--text") return Kind::Text;
  return std::nullopt;
}

// Stops at the first error. For example, prefs set money --int -5 gives the words "set" and
// "money", kind Int and value "-5". Options may stand before or after the words.
ParsedCommand parse(const std::vector<std::string>& args) {
  ParsedCommand parsed;
  if (args.empty() || args[0] != "prefs") {
    parsed.error = "expected the command \"prefs\"";
    return parsed;
  }
  for (size_t i = 1; i < args.size() && parsed.error.empty(); ++i) {
    std::string_view arg = args[i];
    bool hasNext = i + 1 < args.size();
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a later bad option still wins over the help text.
      parsed.help = true;
    } else if (arg == "--prefs") {
      if (!hasNext || args[i + 1].empty()) parsed.error = "--prefs needs a PATH";
      else parsed.prefsPath = args[++i];
    } else if (arg.starts_with("--prefs=")) {
      // 8 is the length of "--prefs=".
      parsed.prefsPath = std::string(arg.substr(8));
      if (parsed.prefsPath->empty()) parsed.error = "--prefs needs a PATH";
    } else if (auto kind = kindOfFlag(arg)) {
      if (parsed.kind) {
        parsed.error = "give only one of --int, --float and --text";
      } else if (!hasNext) {
        parsed.error = std::string(arg) + " needs a VALUE";
      } else {
        parsed.kind = kind;
        parsed.kindFlag = arg;
        parsed.value = args[++i];  // taken as is, even when it starts with '-'
      }
    } else if (arg.starts_with("--")) {
      // Only a double dash marks an unknown option; a word such as "-x" falls through and can
      // serve as a key.
      parsed.error = "unknown option " + std::string(arg) + " (kinds are --int, --float, --text)";
    } else {
      parsed.words.emplace_back(arg);
    }
  }
  return parsed;
}

// Checks that the operands fit the subcommand; returns an error or "".
std::string checkShape(const ParsedCommand& c) {
  // Tests only the number of words and the presence of a kind; whether the value fits that kind is
  // left to parseValue().
  if (c.words.empty()) return "missing subcommand: list, get or set";
  const std::string& sub = c.words[0];
  size_t operands = c.words.size() - 1;
  if (sub == "list") {
    if (operands > 0) return "list takes no KEY";
  } else if (sub == "get") {
    if (operands == 0) return "get needs a KEY";
    if (operands > 1) return "get takes one KEY (quote keys with spaces)";
  } else if (sub == "set") {
    if (operands == 0) return "set needs a KEY";
    if (!c.kind) return "set needs the kind and value: --int, --float or --text VALUE";
    if (operands > 1) return "set takes one KEY (quote keys and values with spaces)";
    // Returns early because the check after the chain refuses a kind, which set requires and list
    // and get do not take.
    return "";
  } else {
    return "unknown subcommand \"" + sub + "\" (use list, get or set)";
  }
  if (c.kind) return c.kindFlag + " only goes with set";
  return "";
}

// Returns nothing and fills error when the text does not fit the kind. from_chars ignores the
// locale and skips neither leading spaces nor a plus sign, so " 5" and "+5" are refused.
std::optional<PrefValue> parseValue(Kind kind, const std::string& text, std::string& error) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  switch (kind) {
    case Kind::Int: {
      int32_t v = 0;
      auto [ptr, ec] = std::from_chars(begin, end, v);
      if (ec == std::errc::result_out_of_range) {
        error = "\"" + text + "\" is out of range for a 32-bit integer";
      } else if (ec != std::errc() || ptr != end || text.empty()) {
        error = "\"" + text + "\" is not an integer";
      } else {
        return PrefValue{v};
      }
      return std::nullopt;
    }
    case Kind::Float: {
      float v = 0;
      auto [ptr, ec] = std::from_chars(begin, end, v);
      if (ec == std::errc::result_out_of_range) {
        error = "\"" + text + "\" is out of range for a float";
      } else if (ec != std::errc() || ptr != end || text.empty()) {
        error = "\"" + text + "\" is not a number";
      } else if (!std::isfinite(v)) {
        // from_chars accepts "inf" and "nan", so they get this far. A NaN would also never equal
        // itself in the comparison setEntry() makes after writing.
        error = "\"" + text + "\" is not a finite number";
      } else {
        return PrefValue{v};
      }
      return std::nullopt;
    }
    case Kind::Text:
      return PrefValue{text};
  }
  return std::nullopt;
}

// Keeps an entry on one line with its tabs as separators. Doubling the backslash keeps a typed
// backslash followed by n distinct from a real line feed.
std::string escapeText(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the test for
    // control characters below.
    auto u = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      // Room for four characters such as \x1b and the terminating null.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out += c;  // UTF-8 passes through
    }
  }
  return out;
}

// Gives the kind, a tab and the value. A 64-bit integer is still shown as int, with a note in a
// further column.
std::string formatValue(const PrefValue& value) {
  if (const auto* i = std::get_if<int32_t>(&value)) return "int\t" + std::to_string(*i);
  if (const auto* wide = std::get_if<int64_t>(&value))
    return "int\t" + std::to_string(*wide) + "\t(beyond 32 bits: the game reads its default)";
  if (const auto* f = std::get_if<float>(&value)) {
    char buffer[32];
    // Shortest text that reads back as the same float.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, *f);
    // to_chars adds no terminating null, so ptr marks the end of the text.
    return "float\t" + std::string(buffer, ptr);
  }
  return "text\t" + escapeText(std::get<std::string>(value));
}

void printEntry(std::ostream& out, std::string_view key, const PrefValue& value, bool isDefault = false) {
  out << escapeText(key) << '\t' << formatValue(value) << (isDefault ? "\t(default)" : "") << '\n';
}

// The result points into defaults, so it is valid only as long as that vector is unchanged; null
// means the key is not listed.
const PrefEntry* defaultOf(const std::vector<PrefEntry>& defaults, const std::string& key) {
  for (const PrefEntry& d : defaults)
    if (d.key == key) return &d;
  return nullptr;
}

// The value comes from parseValue(), which never makes an int64_t, so what is neither int32_t nor
// float is a text.
void write(PreferenceStore& store, const std::string& key, const PrefValue& value) {
  if (const auto* i = std::get_if<int32_t>(&value)) store.setInt(key, *i);
  else if (const auto* f = std::get_if<float>(&value)) store.setFloat(key, *f);
  else store.setString(key, std::get<std::string>(value));
}

// Searches the listing because the typed getters return a default for a missing key or another
// kind, which would hide the difference. The listing is a temporary copy, so moving the value out
// leaves the store untouched.
std::optional<PrefValue> find(const PreferenceStore& store, const std::string& key) {
  for (PrefEntry& entry : store.entries())
    if (entry.key == key) return std::move(entry.value);
  return std::nullopt;
}

int listEntries(const PreferenceStore& store, const std::vector<PrefEntry>& defaults, std::ostream& out) {
  // One listing serves both loops, so the defaults are checked against the same entries that were
  // printed.
  const std::vector<PrefEntry> stored = store.entries();
  for (const PrefEntry& entry : stored) printEntry(out, entry.key, entry.value);
  for (const PrefEntry& d : defaults) {
    bool written = false;
    for (const PrefEntry& entry : stored) written = written || entry.key == d.key;
    // Only the key decides: a stored entry hides the default even when its kind differs.
    if (!written) printEntry(out, d.key, d.value, /*isDefault=*/true);
  }
  return kPrefsOk;
}

int getEntry(const PreferenceStore& store, const std::string& key, const std::vector<PrefEntry>& defaults,
             std::ostream& out, std::ostream& err) {
  std::optional<PrefValue> stored = find(store, key);
  if (!stored) {
    // Defaults are consulted only when nothing is stored, and a default counts as success.
    if (const PrefEntry* d = defaultOf(defaults, key)) {
      printEntry(out, key, d->value, /*isDefault=*/true);
      return kPrefsOk;
    }
    err << "rodalivre prefs: \"" << escapeText(key) << "\" is not set\n";
    return kPrefsKeyNotSet;
  }
  printEntry(out, key, *stored);
  return kPrefsOk;
}

int setEntry(PreferenceStore& store, const std::string& key, const PrefValue& value,
             std::ostream& out, std::ostream& err) {
  write(store, key, value);
  // Read back: the store logs a failed write and carries on, the tool must say so.
  std::optional<PrefValue> stored = find(store, key);
  // Comparing variants compares the kind as well as the value, so the integer 5 does not match the
  // float 5.
  if (!stored || *stored != value) {
    err << "rodalivre prefs: \"" << escapeText(key) << "\" could not be stored\n";
    return kPrefsStoreFailed;
  }
  printEntry(out, key, *stored);
  return kPrefsOk;
}

int usageError(std::ostream& err, const std::string& message) {
  err << "rodalivre prefs: " << message << '\n' << kUsage;
  return kPrefsUsageError;
}

}  // namespace

int runPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::vector<PrefEntry>& defaults) {
  ParsedCommand command = parse(args);
  // Help is handled before checkShape(), which would refuse a bare prefs --help for its missing
  // subcommand.
  if (command.error.empty() && command.help) {
    out << kUsage;
    return kPrefsOk;
  }
  if (command.error.empty()) command.error = checkShape(command);
  if (!command.error.empty()) return usageError(err, command.error);

  // Bad input is refused before the store is touched, so it changes nothing.
  std::optional<PrefValue> newValue;
  // checkShape() has made sure that a kind is present exactly when the subcommand is set, so
  // newValue is filled for set and stays empty for list and get.
  if (command.kind) {
    std::string error;
    newValue = parseValue(*command.kind, command.value, error);
    if (!newValue) return usageError(err, error);
  }

  std::filesystem::path path =
      command.prefsPath ? std::filesystem::path(*command.prefsPath) : choosePrefsPath({});
  // The log is passed to the constructor so that messages from opening the file reach err too. It
  // holds err by reference, which outlives this local store.
  PreferenceStore store(path, [&err](std::string_view line) { err << line << '\n'; });
  // The game carries on in memory when the file is unusable; this tool must
  // not pretend that it read or wrote the file.
  if (store.path() != path) {
    err << "rodalivre prefs: the preferences file " << path << " cannot be used\n";
    return kPrefsStoreFailed;
  }
  const std::string& sub = command.words[0];
  // set goes on, since its value can be written to the fresh file; the store has already logged
  // the move.
  if (store.movedAside() && sub != "set") {
    // What would be read now is the fresh, empty store: say so instead.
    err << "rodalivre prefs: the preferences file " << path << " was damaged; it was moved to "
        << *store.movedAside() << " and an empty one took its place\n";
    return kPrefsStoreFailed;
  }
  if (sub == "list") return listEntries(store, defaults, out);
  if (sub == "get") return getEntry(store, command.words[1], defaults, out, err);
  // Only set is left here, because checkShape() refused unknown subcommands.
  return setEntry(store, command.words[1], *newValue, out, err);
}

}  // namespace rl
