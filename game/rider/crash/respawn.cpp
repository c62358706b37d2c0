/*
 * Keeps the local rider once found, so the scene-wide search, inactive riders included, stops; a
 * press before then does nothing.
 */
#include "game/rider/crash/respawn.h"

#include "engine/core/game.h"
#include "game/bike/local_player.h"
#include "game/rider/moto_anim_controller.h"

namespace rl {

void Respawn::update() {
  if (mac) return;
  for (MotoAnimController* rider : game().findAll<MotoAnimController>(true))
    if (ridesForLocalPlayer(*rider)) {
      mac = rider;
      return;
    }
}

void Respawn::RespawnPlayer() {
  if (MotoAnimController* rider = mac.get()) rider->Respawn();
}

}  // namespace rl
