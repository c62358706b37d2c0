#include "game/rider/tricks/change_trick.h"

#include "engine/core/game.h"
#include "game/bike/moto_controller.h"
#include "game/rider/tricks/tricks_controller.h"

namespace rl {

void ChangeTrick::SelectTrick(int32_t choice) {
  MotoController* bike = MotoController::Owner(game());
  if (!bike) return;
  if (auto* controller = bike->gameObject().getComponentInChildren<TricksController>(true))
    controller->Active.setValue(choice);
}

void ChangeTrick::update() {
  if (key && game().input().keyDown(*key)) SelectTrick(value);
}

}  // namespace rl
