#pragma once
// Running totals of one rider for a ride's summary line: distance ridden, top
// speed and crashes. Sampled once per frame.
//
// A crash is the controller being switched off (the crash system does that
// while the rider is thrown); it counts once per switch-off. Distance counts
// only while the controller is on, and a jump of more than `kTeleport` metres
// in one frame (a respawn) is not ridden distance.
#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace rl {

class MotoController;

class RideStats {
 public:
  static constexpr float kTeleport = 5;

  void sample(const MotoController& moto);

  double distance() const { return distance_; }
  /// m/s.
  float topSpeed() const { return topSpeed_; }
  int crashes() const { return crashes_; }

  /// Adds another rider's totals (distances and crashes sum, the top speed is the highest).
  void add(const RideStats& other);

 private:
  double distance_ = 0;
  float topSpeed_ = 0;
  int crashes_ = 0;
  bool seen_ = false;
  bool wasOn_ = true;
  Vec3 last_;
};

}  // namespace rl
