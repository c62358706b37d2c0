#include "game/rider/crash/rider_wall_contact.h"

#include "engine/core/game.h"
#include "engine/physics/collider.h"
#include "game/rider/crash/moto_status.h"

namespace rl {

void RiderWallContact::onTriggerEnter(Collider& other) {
  if (other.isTrigger() || other.attachedRigidbody()) return;
  MotoStatus* status = gameObject().getComponentInParent<MotoStatus>(true);
  if (!status || !status->isOwner() || !status->isActiveAndEnabled()) return;
  // prevDislodged: the bike's last getting back on has run its recovery (and
  // its grace time has begun); the capsule is back on a frame before that.
  if (status->dislodged.value() || status->prevDislodged || status->safeTime > 0) return;
  status->dislodged.setValue(true);
}

}  // namespace rl
