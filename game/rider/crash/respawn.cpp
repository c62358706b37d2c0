#include "game/rider/crash/respawn.h"

#include "engine/core/game.h"
#include "game/rider/moto_anim_controller.h"

namespace rl {

void Respawn::update() {
  if (mac) return;
  for (MotoAnimController* rider : game().findAll<MotoAnimController>(true))
    if (rider->isOwner()) {
      mac = rider;
      return;
    }
}

void Respawn::RespawnPlayer() {
  if (MotoAnimController* rider = mac.get()) rider->Respawn();
}

}  // namespace rl
