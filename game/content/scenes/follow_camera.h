#pragma once
// A plain chase camera for the play scene until the rider camera rig is in:
// it trails the local player's bike (the spawned object this peer owns that
// is not its spawner), easing towards a point behind and above it. Before the
// bike exists it stays where it was put.
#include "engine/core/behaviour.h"
#include "engine/math/vector.h"

namespace rl {

class Transform;

class FollowCamera : public Behaviour {
 public:
  float distance = 6;
  float height = 2.4f;
  /// How quickly the camera closes the gap, per second.
  float sharpness = 5;

  void lateUpdate() override;

 private:
  Transform* localBike() const;
};

}  // namespace rl
