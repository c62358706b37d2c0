/*
 * Saves the chosen control mode in the preference store, then hands the same choice to the local
 * bike's on-screen controls when that bike and its controls exist.
 */
#include "game/ride/control_mode.h"

#include "engine/core/game.h"
#include "game/bike/controls/mobile_controller0.h"
#include "game/bike/moto_controller.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {

void applyControlMode(Game& game, ControlMode mode) {
  const bool joystick = mode == ControlMode::Joystick;
  write(prefsOf(game), kControllerMode, joystick ? kControlJoystick : kControlButtons);
  MotoController* local = MotoController::Owner(game);
  // Before the play scene has handed out a bike there is nothing to switch, and the stored value
  // alone counts.
  if (!local) return;
  if (auto* controls = local->gameObject().getComponent<MobileController0>()) controls->ChangeControllerMode(joystick);
}

}  // namespace rl
