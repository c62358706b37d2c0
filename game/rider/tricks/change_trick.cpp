#include "game/rider/tricks/change_trick.h"

#include "engine/core/game.h"
#include "engine/ui/image.h"
#include "game/bike/moto_controller.h"
#include "game/rider/tricks/tricks_controller.h"

namespace rl {

TricksController* ChangeTrick::localTricks() {
  MotoController* bike = MotoController::Owner(game());
  if (bike != bike_.get()) {
    bike_ = bike;
    tricks_ = bike ? bike->gameObject().getComponentInChildren<TricksController>(true) : nullptr;
  }
  return tricks_.get();
}

void ChangeTrick::SelectTrick(int32_t choice) {
  if (TricksController* controller = localTricks()) controller->Active.setValue(choice);
}

void ChangeTrick::update() {
  if (key && game().input().keyDown(*key)) SelectTrick(value);
  if (Image* image = face.get()) {
    const TricksController* controller = localTricks();
    image->color = controller && controller->Active.value() == value ? kChosenFace : kOtherFace;
  }
}

}  // namespace rl
