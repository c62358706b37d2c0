/*
 * Tells the player's bike from owned bot bikes by searching upwards for a BotRider.
 */
#include "game/bike/local_player.h"

#include "engine/core/object.h"
#include "engine/net/network_behaviour.h"

namespace rl {

bool ridesForLocalPlayer(const NetworkBehaviour& onBike) {
  return onBike.isOwner() && !onBike.gameObject().getComponentInParent<BotRider>(true);
}

}  // namespace rl
