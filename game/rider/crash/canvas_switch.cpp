/*
 * Hides the button at start, then each frame mirrors the local bike's replicated crash flag onto
 * it.
 */
#include "game/rider/crash/canvas_switch.h"

#include "engine/core/game.h"
#include "game/bike/local_player.h"
#include "game/rider/crash/moto_status.h"

namespace rl {

void CanvasSwitch::start() {
  if (respawnBtn) respawnBtn->setActive(false);
}

void CanvasSwitch::update() {
  // The scene-wide search repeats each frame only until a bike matches.
  if (!mt) findLocalBike();
  if (mt && respawnBtn) respawnBtn->setActive(mt->dislodged.value());
}

void CanvasSwitch::findLocalBike() {
  for (MotoStatus* status : game().findAll<MotoStatus>())
    if (ridesForLocalPlayer(*status)) {
      mt = status;
      return;
    }
}

}  // namespace rl
