#pragma once
// A ride script: which bike to ride, where, with which controls, for how long,
// and the timed touches and keys that ride it. Plain data, read from JSON:
//
//   {
//     "bike": 1,                 bike id (the menu's chosen bike), default 0
//     "spawn": 5,                spawn point index, default: the session's random pick
//     "control": "buttons",      "buttons" or "joystick", default: the stored mode
//     "seconds": 12,             length from the moment the bike is ridden, default: the caller's
//     "peers": 2,                1 (default) or 2: a client joins over UDP loopback
//     "events": [
//       {"t": 0.5, "press": "Acelerar"},     a finger goes down on the named widget
//       {"t": 6,   "release": "Acelerar"},   ... and lifts
//       {"t": 1,   "keyDown": "Left"},       a key goes down (names: engine/core/key_names.h)
//       {"t": 2,   "keyUp": "Left"},
//       {"t": 3,   "stick": [0.5, -0.8]},    a finger on the joystick at that output
//       {"t": 4,   "stick": null},           ... and lifts
//       {"t": 5,   "control": "joystick"},   the options menu's mode switch
//       {"t": 6,   "say": "oi"},             types a chat line and sends it
//       {"t": 7,   "minimise": 5}            the window minimised for that many seconds
//     ]
//   }
//
// Times are seconds from the first frame of the ridden bike. Keys named "//"
// are comments, anywhere. Events run in time order; events with the same time
// keep their order in the file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.h"
#include "engine/math/vector.h"

namespace rl {

enum class ControlMode { Buttons, Joystick };

struct RideEvent {
  enum class Kind { Press, Release, KeyDown, KeyUp, Stick, StickRelease, Control, Say, Minimise };
  double t = 0;
  Kind kind = Kind::Press;
  /// Press and Release: the widget's object name.
  std::string widget;
  /// KeyDown and KeyUp.
  Key key = Key::Space;
  /// Stick: horizontal and vertical output, each -1 .. 1.
  Vec2 stick;
  /// Control.
  ControlMode control = ControlMode::Buttons;
  /// Say: the chat line typed (any UTF-8, empty included).
  std::string text;
  /// Minimise: how long the window stays minimised, seconds.
  double seconds = 0;
};

/// Longest chat line a script may type, in bytes (more than the chat carries, so cutting can be ridden).
inline constexpr size_t kMaxScriptedChatBytes = 2048;
/// Longest a script may keep the window minimised.
inline constexpr double kMaxMinimisedSeconds = 3600;

struct RideScript {
  int bike = 0;
  std::optional<int> spawn;
  std::optional<ControlMode> control;
  std::optional<double> seconds;
  int peers = 1;
  /// Sorted by time, stable.
  std::vector<RideEvent> events;
};

/// A parsed script, or the reason it could not be read (one line, naming the
/// offending event by its index).
struct RideScriptResult {
  RideScript script;
  std::string error;
  bool ok() const { return error.empty(); }
};

RideScriptResult parseRideScript(std::string_view json);
/// Reads and parses a file; a missing file is an error like any other.
RideScriptResult loadRideScript(const std::filesystem::path& path);

}  // namespace rl
