/*
 * Looks the rider up afresh on each call by its animation component, keeping no cached pointer.
 */
#include "game/rider/crash/rider_model.h"

#include "engine/core/game.h"
#include "game/rider/moto_anim_controller.h"

namespace rl {

GameObject* riderModelOf(GameObject& bike) {
  auto* rider = bike.getComponentInChildren<MotoAnimController>(true);
  return rider ? &rider->gameObject() : nullptr;
}

}  // namespace rl
