#include "game/bike/controls/mobile_button_handler.h"

#include "engine/core/game.h"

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
  buttonPressed = buttonPress.heldNow(game().input(), game().context().find<Gamepad>()) ? direction : 0;
}

}  // namespace rl
