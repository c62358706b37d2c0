#pragma once
// GroundSurface: on a piece of ground that is not the street (grass, dirt),
// how much it holds a rolling wheel back.
//
// The ground's collider carries the friction material the wheels grip with
// (their friction pair combines with it); a soft surface also takes speed
// from a rolling wheel, which friction alone never does. The bike's physics
// step reads the surface under each grounded wheel. Ground without one (the
// streets, the plazas) rolls freely.
#include "engine/core/component.h"

namespace rl {

class GroundSurface final : public Component {
 public:
  /// Deceleration of a bike rolling on it with every wheel down, as a fraction of gravity.
  float rollingResistance = 0;
};

}  // namespace rl
