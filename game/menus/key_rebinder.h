#pragma once
// KeyRebinder: gives a driving action the next key the player presses.
// listen(action) waits; the next key that goes down is offered to the
// game's DrivingKeys, and `message` says what happened in Portuguese. Esc
// stops the wait and binds nothing. While it waits, the menus' navigation
// leaves the keys alone (UiKeyCapture), from the frame after listen() until
// the frame after the key.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "game/bike/controls/driving_keys.h"

namespace rl {

class KeyRebinder : public Behaviour {
 public:
  /// What the last key did (or "Aperte uma tecla..." while waiting).
  std::string message;
  /// After every change of `message` or of the keys.
  std::function<void()> onChanged;

  void listen(DrivingAction action);
  bool listening() const { return waiting_.has_value(); }
  /// Every action back to its default keys.
  void resetAll();

  void update() override;
  void onDisable() override;

 private:
  void take(Key key);
  void changed();

  std::optional<DrivingAction> waiting_;
  bool releaseCapture_ = false;
};

/// The text `message` takes for an outcome of binding `key` to `action`.
std::string rebindMessage(DrivingAction action, Key key, const DrivingKeys::Outcome& outcome);

}  // namespace rl
