/*
 * Times how long the crash status stays dislodged and respawns the rider at the limit; the count
 * starts over whenever the status is clear or missing.
 */
#include "game/ride/bot_recovery.h"

#include "engine/core/game.h"
#include "game/rider/crash/moto_status.h"
#include "game/rider/moto_anim_controller.h"

namespace rl {

void BotRecovery::start() {
  if (!status) status = gameObject().getComponent<MotoStatus>();
  if (!rider) rider = gameObject().getComponentInChildren<MotoAnimController>(true);
}

void BotRecovery::update() {
  const MotoStatus* crash = status.get();
  if (!crash || !crash->dislodged.value()) {
    downFor_ = 0;
    return;
  }
  downFor_ += game().time().deltaTime();
  if (downFor_ < downSeconds) return;
  if (MotoAnimController* seated = rider.get()) seated->Respawn();
  // If the rider is still dislodged after the call, the next attempt comes another downSeconds
  // later, not on the next frame.
  downFor_ = 0;
}

}  // namespace rl
