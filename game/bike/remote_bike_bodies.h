#pragma once
// RemoteBikeBodies: on every copy of a bike but the owner's, turns all of the
// bike's rigid bodies kinematic as soon as the copy is spawned, before any
// behaviour's first frame. Remote copies never simulate the bike: the body's
// pose comes from the replicated transform, the wheels and suspension parts
// follow it as children of the body (and the suspension manager places the
// slider and swing arm), while the bodies still push the local player's bike.
#include "engine/net/network_behaviour.h"

namespace rl {

class RemoteBikeBodies : public NetworkBehaviour {
 public:
  void onNetworkSpawn() override;
};

}  // namespace rl
