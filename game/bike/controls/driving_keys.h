#pragma once
// The player's keys for driving, one set per game (drivingKeys(game)), kept
// between runs. Each action starts with its default keys (bindings::); the
// player may give it one key of their own instead, or restore every default.
//
// A key is refused for an action when it is Esc (back and quit), a key the
// menus or another part of the game already use (Tab, Return, F3, F11, the
// signals, tricks, siren, exhaust and getting back on), or a key of another
// driving action. Stored keys are names (key_names.h) under one preference per
// action; on load a name that is unknown, refused or taken by an earlier
// action falls back to that action's defaults, with a log line.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game.h"
#include "game/bike/controls/control_binding.h"
#include "game/menus/preference_keys.h"

namespace rl {

class PreferenceStore;

enum class DrivingAction { Throttle, Brake, SteerLeft, SteerRight, Wheelie, ThrottleWheelie, RevCut, Count };
inline constexpr size_t kDrivingActionCount = static_cast<size_t>(DrivingAction::Count);

struct DrivingActionInfo {
  DrivingAction action;
  /// Preference key of the action's own key (a key name; "": the defaults).
  TextPrefKey prefKey;
  /// What the player reads.
  std::string_view label;
  ControlBinding defaults;
};

/// Every action in the order the options list them.
const std::array<DrivingActionInfo, kDrivingActionCount>& drivingActions();

class DrivingKeys {
 public:
  enum class Refusal { None, Escape, UsedByTheGame, UsedByAction };
  struct Outcome {
    Refusal refusal = Refusal::None;
    /// With UsedByAction: the action that holds the key.
    DrivingAction holder = DrivingAction::Count;
  };

  DrivingKeys();

  /// The action's keys (one or two) with its default pad inputs.
  ControlBinding binding(DrivingAction action) const;
  std::vector<Key> keys(DrivingAction action) const;
  /// Gives `action` the one key `key`, unless refused; stores it in `store`.
  Outcome rebind(DrivingAction action, Key key, PreferenceStore& store);
  /// Every action back to its default keys; stores that.
  void resetAll(PreferenceStore& store);
  /// Reads the stored keys, falling back per action (see above).
  void load(PreferenceStore& store, Log& log);

  /// Why `key` cannot be given to `action` now (None: it can).
  Outcome check(DrivingAction action, Key key) const;

 private:
  std::array<ControlBinding, kDrivingActionCount> current_;
};

/// The game's driving keys, loaded from its preferences on first use.
DrivingKeys& drivingKeys(Game& game);

/// A key as the player reads it ("W", "Seta para cima", "Espaço").
std::string keyLabel(Key key);

/// The action's keys as the player reads them ("W / Seta para cima"); "(nenhuma)"
/// when it has none.
std::string keysText(const DrivingKeys& keys, DrivingAction action);

}  // namespace rl
