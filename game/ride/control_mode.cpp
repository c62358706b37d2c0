// The options menu's control mode switch, as a ride script uses it.
#include "engine/core/game.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/ride/script_player.h"

#ifdef RL_WITH_CONTROLS
#include "game/bike/controls/mobile_controller0.h"
#include "game/bike/moto_controller.h"
#endif

namespace rl {

void applyControlMode(Game& game, ControlMode mode) {
  const bool joystick = mode == ControlMode::Joystick;
  write(prefsOf(game), kControllerMode, joystick ? kControlJoystick : kControlButtons);
#ifdef RL_WITH_CONTROLS
  if (MotoController* local = MotoController::Owner(game))
    if (auto* controls = local->gameObject().getComponent<MobileController0>()) controls->ChangeControllerMode(joystick);
#endif
}

}  // namespace rl
