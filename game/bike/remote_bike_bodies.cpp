/*
 * Makes the rigid bodies under a non-owner copy kinematic at spawn; the owner's copy returns
 * early, untouched.
 */
#include "game/bike/remote_bike_bodies.h"

#include "engine/core/object.h"
#include "engine/physics/rigid_body.h"

namespace rl {

void RemoteBikeBodies::onNetworkSpawn() {
  if (isOwner()) return;
  for (RigidBody* body : gameObject().getComponentsInChildren<RigidBody>(true)) body->setKinematic(true);
}

}  // namespace rl
