#pragma once
// Where a fallen bike is put back on its wheels when its rider gets back on.
//
// The bike stands upright at its heading (the way its nose points as it
// lies), with its wheels just clear of the ground under it, moved away from
// the walls and kerbs it lies against so that it neither starts inside them
// nor faces them nose to wall, and at rest: every body of the bike, wheels
// included, without speed or spin. Only static geometry counts as an
// obstacle; other bikes, ragdolls and loose bags move out of the way.
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace rl {

class MotoController;
class Physics;

struct UprightPose {
  /// The body's origin: on the ground midway between the wheels, lifted by kUprightLift.
  Vec3 position;
  /// Yaw only.
  Quat rotation;
};

/// Height of the wheels above the ground when the bike is put down.
inline constexpr float kUprightLift = 0.03f;

/// The pose `bike` gets up at, from where it lies now.
UprightPose uprightPoseOf(const MotoController& bike, Physics& physics);
/// Puts the whole bike at `pose`: body, suspension at rest and wheels, all bodies at rest.
void placeUpright(MotoController& bike, const UprightPose& pose);

}  // namespace rl
