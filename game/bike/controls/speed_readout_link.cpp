/*
 * Looks for the play screen only in start, so its controls must already be in the game's context,
 * or painel stays unset.
 */
#include "game/bike/controls/speed_readout_link.h"

#include "engine/core/game.h"
#include "game/bike/controls/play_screen_controls.h"
#include "game/bike/moto_controller.h"

namespace rl {

void SpeedReadoutLink::start() {
  MotoController* moto = gameObject().getComponent<MotoController>();
  if (!moto || !moto->isOwner() || moto->painel) return;
  if (const PlayScreenControls* screen = game().context().find<PlayScreenControls>())
    moto->painel = screen->painel;
}

}  // namespace rl
