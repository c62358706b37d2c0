#pragma once
// RotateInYAxis: turns a display stand about its vertical axis. The step is
// frame time x rotationsPerSecond x 2 pi, applied as degrees: a value of 1
// turns it by about 6.28 degrees a second (not a whole turn) — a slow,
// showroom turn, which is what the stands are tuned for.
#include "engine/core/behaviour.h"

namespace rl {

class RotateInYAxis : public Behaviour {
 public:
  float rotationsPerSecond = 1;
  /// The yaw set this frame, degrees.
  float angle = 0;

  void update() override;
};

}  // namespace rl
