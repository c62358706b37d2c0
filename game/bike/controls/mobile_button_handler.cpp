#include "game/bike/controls/mobile_button_handler.h"

#include "engine/core/game.h"
#include "engine/ui/navigation_scope.h"

namespace rl {

void MobileButtonHandler::awake() {
  // The widget is made before its handler, so it is already there.
  if (UiElement* widget = gameObject().getComponent<UiElement>())
    pointer_.listen(*widget, [this] { OnPointerDown(); }, [this] { OnPointerUp(); });
}

void MobileButtonHandler::OnPointerDown() {
  stop = true;
  buttonPressed = direction;
}

void MobileButtonHandler::OnPointerUp() {
  buttonPressed = 0;
  stop = false;
}

void MobileButtonHandler::update() {
  if (stop) return;
  if (anyNavigationScopeShown(game())) {
    buttonPressed = 0;  // the keys and the pad are working a panel
    return;
  }
  const ControlBinding binding = action ? drivingKeys(game()).binding(*action) : buttonPress;
  buttonPressed = binding.heldNow(game().input(), game().context().find<Gamepad>()) ? direction : 0;
}

}  // namespace rl
