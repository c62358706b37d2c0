#include "game/bike/controls/button_controller.h"

#include "engine/core/game.h"

namespace rl {

void ButtonController::awake() {
  if (UiElement* widget = gameObject().getComponent<UiElement>())
    pointer_.listen(*widget, [this] { OnPointerDown(); }, [this] { OnPointerUp(); });
}

void ButtonController::start() {
  // A missing target is an authoring mistake: said once, then pressing does nothing.
  if (!objectToToggle) game().log().error("O objectToToggle não foi atribuído ao ButtonController.");
}

void ButtonController::OnPointerDown() {
  if (GameObject* target = objectToToggle.get()) target->setActive(false);
}

void ButtonController::OnPointerUp() {
  if (GameObject* target = objectToToggle.get()) target->setActive(true);
}

}  // namespace rl
