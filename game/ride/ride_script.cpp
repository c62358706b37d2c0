/*
 * Turns the JSON text of a ride script into a RideScript, or into a one-line error. The text
 * passes a nesting check, then the JSON parser, then is read setting by setting and event by
 * event, where small readers check a value's type and range before converting it. A reader that
 * meets a bad value throws, which abandons the whole script; parseRideScript() catches that and
 * puts the message in the result. Events are sorted last, so messages number them by their place
 * in the file.
 */
#include "game/ride/ride_script.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/key_names.h"
#include "game/ride/ride_length.h"

namespace rl {

namespace {

using nlohmann::json;

// Thrown inside the parser only, turned into RideScriptResult::error.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Deeper structures are refused before they are parsed: nothing a script
/// needs nests beyond a few levels, and deep ones cost stack when they are
/// built, printed or freed.
constexpr int kMaxNesting = 32;
/// Error messages quote at most this much of a value of the script.
constexpr size_t kMaxQuoted = 40;

bool isComment(const std::string& key) { return key == "//"; }

/// Whether the text opens more than kMaxNesting arrays and objects at once
/// (brackets inside strings do not count).
bool nestsTooDeep(std::string_view text) {
  // Arrays and objects open at the current character. 32 nested brackets bring it to 32 and pass;
  // the 33rd makes it 33 and the text is refused.
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // A backslash hides just the one character after it: in "a\"[" the escaped quote does not
      // end the string, so the bracket behind it is not counted.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting) return true;
    } else if (c == ']' || c == '}') {
      // Surplus closers take the depth below 0 and mismatched pairs go unnoticed here;
      // json::parse() rejects both.
      --depth;
    }
  }
  return false;
}

std::string clipped(std::string text, size_t limit = kMaxQuoted) {
  // The limit applies before the dots are added: a 50-byte text becomes its first 40 bytes and
  // "...", 43 in all.
  if (text.size() > limit) text = text.substr(0, limit) + "...";
  return text;
}

/// A value as an error message names it: short values as written, texts clipped, lists and objects by kind.
std::string brief(const json& value) {
  if (value.is_array()) return "a list";
  if (value.is_object()) return "an object";
  // dump() writes JSON, so a text keeps its quotes and a line break in it is escaped, which keeps
  // the message on one line.
  return clipped(value.dump());
}

ControlMode controlModeOf(const json& value, const std::string& where) {
  // A json value of another type compares unequal to the literal instead of throwing, so a number
  // or null falls through to the message below.
  if (value == "buttons") return ControlMode::Buttons;
  if (value == "joystick") return ControlMode::Joystick;
  throw ScriptError(fmt::format("{}: control must be \"buttons\" or \"joystick\", not {}", where, brief(value)));
}

std::string textOf(const json& value, const std::string& where) {
  // The type is tested first because get_ref() throws the library's own type error on a
  // non-string, which would be reported as invalid JSON.
  if (!value.is_string() || value.get_ref<const std::string&>().empty())
    throw ScriptError(fmt::format("{}: expected a non-empty name, not {}", where, brief(value)));
  return value.get<std::string>();
}

Key keyOf(const json& value, const std::string& where) {
  const std::string name = textOf(value, where);
  if (std::optional<Key> key = keyByName(name)) return *key;
  throw ScriptError(fmt::format("{}: unknown key {}", where, brief(value)));
}

std::string chatLineOf(const json& value, const std::string& where) {
  if (!value.is_string()) throw ScriptError(fmt::format("{}: say takes a text, not {}", where, brief(value)));
  const std::string& text = value.get_ref<const std::string&>();
  // Bytes count, not characters: 1024 letters of two UTF-8 bytes each make 2048 and pass, 1025
  // make 2050 and are refused. An empty text passes, unlike a widget or key name.
  if (text.size() > kMaxScriptedChatBytes)
    throw ScriptError(fmt::format("{}: a chat line is at most {} bytes", where, kMaxScriptedChatBytes));
  return text;
}

double minimisedSecondsOf(const json& value, const std::string& where) {
  if (!value.is_number() || !(value.get<double>() > 0) || value.get<double>() > kMaxMinimisedSeconds)
    throw ScriptError(fmt::format("{}: minimise takes seconds, more than 0 and at most {:.0f}", where,
                                  kMaxMinimisedSeconds));
  return value.get<double>();
}

float stickAxis(const json& value, const std::string& where) {
  if (!value.is_number()) throw ScriptError(fmt::format("{}: stick outputs must be numbers", where));
  const double v = value.get<double>();
  // Checked as a double, before narrowing: 1.00000001 is refused here, while as a float it would
  // have rounded to 1 and passed.
  if (v < -1 || v > 1) throw ScriptError(fmt::format("{}: stick output {} is outside -1 .. 1", where, v));
  return static_cast<float>(v);
}

void readStick(const json& value, RideEvent& event, const std::string& where) {
  if (value.is_null()) {
    event.kind = RideEvent::Kind::StickRelease;
    return;
  }
  if (!value.is_array() || value.size() != 2)
    throw ScriptError(fmt::format("{}: stick is [horizontal, vertical] or null", where));
  event.kind = RideEvent::Kind::Stick;
  event.stick = {stickAxis(value[0], where), stickAxis(value[1], where)};
}

// Exactly one action per event, besides its time and comments.
void readAction(const std::string& name, const json& value, RideEvent& event, const std::string& where) {
  if (name == "press") {
    event.kind = RideEvent::Kind::Press;
    event.widget = textOf(value, where);
  } else if (name == "release") {
    event.kind = RideEvent::Kind::Release;
    event.widget = textOf(value, where);
  } else if (name == "keyDown") {
    event.kind = RideEvent::Kind::KeyDown;
    event.key = keyOf(value, where);
  } else if (name == "keyUp") {
    event.kind = RideEvent::Kind::KeyUp;
    event.key = keyOf(value, where);
  } else if (name == "stick") {
    readStick(value, event, where);
  } else if (name == "control") {
    event.kind = RideEvent::Kind::Control;
    event.control = controlModeOf(value, where);
  } else if (name == "say") {
    event.kind = RideEvent::Kind::Say;
    event.text = chatLineOf(value, where);
  } else if (name == "minimise") {
    event.kind = RideEvent::Kind::Minimise;
    event.seconds = minimisedSecondsOf(value, where);
  } else {
    // The name becomes a json string for brief(), so it is quoted and clipped like a value: event
    // 3: unknown action "jump".
    throw ScriptError(fmt::format("{}: unknown action {}", where, brief(name)));
  }
}

RideEvent readEvent(const json& entry, size_t index) {
  const std::string where = fmt::format("event {}", index);
  if (!entry.is_object()) throw ScriptError(where + ": expected an object");
  RideEvent event;
  bool hasTime = false;
  int actions = 0;
  for (const auto& [name, value] : entry.items()) {
    if (isComment(name)) continue;
    if (name == "t") {
      if (!value.is_number() || value.get<double>() < 0)
        throw ScriptError(where + ": t must be a number of seconds, 0 or more");
      event.t = value.get<double>();
      hasTime = true;
      continue;
    }
    readAction(name, value, event, where);
    ++actions;
  }
  if (!hasTime) throw ScriptError(where + ": missing t");
  // An event with only t counts 0 actions, one with both press and keyUp counts 2, and both are
  // refused. In the second case the later action has overwritten the kind of the earlier one, so
  // the event must not be used.
  if (actions != 1) throw ScriptError(fmt::format("{}: expected one action, found {}", where, actions));
  return event;
}

int wholeNumber(const json& value, const char* name, int min, int max) {
  // The parser stores 2.0 as a floating-point number, so it is refused although its value is
  // whole; 2 passes. The bounds are compared in 64 bits, so 4294967297 is not narrowed to 1 first.
  if (!value.is_number_integer() || value.get<int64_t>() < min || value.get<int64_t>() > max)
    throw ScriptError(fmt::format("{} must be a whole number from {} to {}", name, min, max));
  return value.get<int>();
}

void readSetting(const std::string& name, const json& value, RideScript& script) {
  if (name == "bike") {
    script.bike = wholeNumber(value, "bike", 0, 1000);
  } else if (name == "spawn") {
    script.spawn = wholeNumber(value, "spawn", 0, 1000);
  } else if (name == "control") {
    script.control = controlModeOf(value, "control");
  } else if (name == "seconds") {
    if (!value.is_number() || !isRideLength(value.get<double>()))
      throw ScriptError(fmt::format("seconds must be a positive number, at most {:.0f} (24 h)", kMaxRideSeconds));
    script.seconds = value.get<double>();
  } else if (name == "peers") {
    script.peers = wholeNumber(value, "peers", 1, 2);
  } else if (name == "events") {
    if (!value.is_array()) throw ScriptError("events must be a list");
    // The list index, from 0, is the number an error message gives the event. The first bad event
    // ends the loop by throwing.
    for (size_t i = 0; i < value.size(); ++i) script.events.push_back(readEvent(value[i], i));
  } else {
    throw ScriptError(fmt::format("unknown setting {}", brief(name)));
  }
}

}  // namespace

RideScriptResult parseRideScript(std::string_view text) {
  // Filled in while the settings are read, so after an error the script may hold some of them; it
  // is meaningful only when ok() is true.
  RideScriptResult result;
  if (nestsTooDeep(text)) {
    result.error = fmt::format("nested deeper than {} levels", kMaxNesting);
    return result;
  }
  try {
    const json root = json::parse(text);
    if (!root.is_object()) throw ScriptError("a ride script is a JSON object");
    for (const auto& [name, value] : root.items())
      if (!isComment(name)) readSetting(name, value, result.script);
    // File times 2, 1, 1 give the events in the order 1, 2, 0. ScriptPlayer stops at the first
    // event not yet due, so in an unsorted list a late event would hold back the earlier ones
    // behind it.
    std::stable_sort(result.script.events.begin(), result.script.events.end(),
                     [](const RideEvent& a, const RideEvent& b) { return a.t < b.t; });
  } catch (const json::exception& e) {
    result.error = "not valid JSON: " + clipped(e.what(), 4 * kMaxQuoted);  // the parser quotes what it last read
  } catch (const ScriptError& e) {
    result.error = e.what();
  }
  return result;
}

RideScriptResult loadRideScript(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  RideScriptResult result;
  if (!file) {
    result.error = fmt::format("cannot read the ride script {}", path.string());
    return result;
  }
  std::ostringstream text;
  text << file.rdbuf();
  result = parseRideScript(text.str());
  if (!result.ok()) result.error = fmt::format("{}: {}", path.string(), result.error);
  return result;
}

}  // namespace rl
