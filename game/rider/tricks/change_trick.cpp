/*
 * Turns a button or key press into a write of the local bike's active trick, and colours the
 * button from that same value.
 */
#include "game/rider/tricks/change_trick.h"

#include "engine/core/game.h"
#include "engine/ui/image.h"
#include "game/rider/tricks/tricks_controller.h"

namespace rl {

void ChangeTrick::SelectTrick(int32_t choice) {
  if (TricksController* controller = localTricks_.get(game())) controller->Active.setValue(choice);
}

void ChangeTrick::update() {
  if (key && game().input().keyDown(*key)) SelectTrick(value);
  if (Image* image = face.get()) {
    const TricksController* controller = localTricks_.get(game());
    // With no local bike the comparison fails, so even the button for -1 gets the unchosen colour.
    image->color = controller && controller->Active.value() == value ? kChosenFace : kOtherFace;
  }
}

}  // namespace rl
