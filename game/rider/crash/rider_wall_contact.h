#pragma once
// RiderWallContact: a seated rider who touches the static world is thrown off.
//
// On the rider's node, next to the rider's trigger capsule (which wraps the
// torso and head and is switched off while the rider is down). The bike's
// own colliders sit low and the crash rules read only the body's speed and
// turn, so a glancing hit that scrapes the rider along a wall, or leans him
// into one, changes neither enough: without this the rider's head would pass
// into the wall. The capsule entering anything of the static world (no rigid
// body; the road never reaches it) counts as a crash, on the owner copy only,
// once the bike's grace time has run out and while the rider is on the bike.
#include "engine/core/behaviour.h"

namespace rl {

class Collider;

class RiderWallContact : public Behaviour {
 public:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace rl
