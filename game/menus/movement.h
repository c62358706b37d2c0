#pragma once
// Movement: moves its object at a constant velocity (units per second), for
// drifting clouds and the like.
#include "engine/core/behaviour.h"
#include "engine/math/vector.h"

namespace rl {

class Movement : public Behaviour {
 public:
  Vec3 movementVector;

  void update() override;
};

}  // namespace rl
