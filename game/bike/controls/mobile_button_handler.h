#pragma once
// MobileButtonHandler: the value one on-screen control button contributes to
// the bike's inputs. It sits next to the button's widget (a HoldButton) and
// reports its signed `direction` in `buttonPressed` while the button is held
// by a finger, by one of its keys or by its gamepad input, and 0 otherwise.
// Read by the touch controls (MobileController0).
//
// A finger wins over the keyboard and the pad: while a finger holds the button
// (`stop`), they are ignored, and lifting the finger zeroes the button at once
// even if a key is still down; the key takes over again on the next frame.
// A hidden button holds nothing, whatever holds it, until it is shown again;
// keys and pad hold nothing while a panel has them (a NavigationScope shown).
#include "engine/core/behaviour.h"
#include <optional>

#include "game/bike/controls/control_binding.h"
#include "game/bike/controls/driving_keys.h"
#include "game/bike/controls/pointer_subscription.h"

namespace rl {

class MobileButtonHandler : public Behaviour {
 public:
  /// `direction` while held, else 0.
  int buttonPressed = 0;
  /// Value the button contributes: +1 or -1.
  int direction = 1;
  /// Keys (and gamepad input) that also hold the button.
  ControlBinding buttonPress;
  /// When set, the keys are the player's keys for this action (DrivingKeys),
  /// read every frame so a new key works at once; buttonPress is then unused.
  std::optional<DrivingAction> action;
  /// A finger is holding the button; keys and pad are then ignored.
  bool stop = false;

  /// The widget's pointer events; delivered between frames.
  void OnPointerDown();
  void OnPointerUp();

  void awake() override;
  void update() override;
  void onDisable() override { OnPointerUp(); }
  void onDestroy() override { pointer_.drop(); }

 private:
  PointerSubscription pointer_;
};

/// The button's current value; a missing button counts as released.
inline int valueOf(const Ref<MobileButtonHandler>& button) {
  const MobileButtonHandler* b = button.get();
  return b ? b->buttonPressed : 0;
}

}  // namespace rl
