/*
 * Totals one rider's distance, top speed and crashes by comparing each frame's sample with the one
 * before; add() merges riders.
 */
#include "game/ride/ride_stats.h"

#include <algorithm>

#include "game/bike/moto_controller.h"

namespace rl {

void RideStats::sample(const MotoController& moto) {
  const Vec3 now = moto.gameObject().transform().position();
  const bool on = moto.enabled();
  // The first sample has nothing to compare with, so a controller already off then is no crash.
  if (seen_ && wasOn_ && !on) ++crashes_;
  if (seen_ && on) {
    const float moved = (now - last_).length();
    if (moved <= kTeleport) distance_ += moved;
  }
  if (on && moto.rb) topSpeed_ = std::max(topSpeed_, moto.rb->velocity().length());
  seen_ = true;
  wasOn_ = on;
  last_ = now;
}

void RideStats::add(const RideStats& other) {
  distance_ += other.distance_;
  topSpeed_ = std::max(topSpeed_, other.topSpeed_);
  crashes_ += other.crashes_;
}

}  // namespace rl
