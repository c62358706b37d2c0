#pragma once
// Owner-authoritative replication of an object's pose. The owner's copy sends
// its local position and rotation (the world pose for a root object) every
// network tick, unreliably; every other copy plays the received poses back
// about bufferTicks ticks behind the newest one, interpolating between them, and
// never sends. The owner's copy never takes a received pose, so nothing fights
// the owner. Remote copies of bodies driven by physics should be made kinematic
// by the game; this only writes the transform.
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

#include "engine/net/network_behaviour.h"
#include "engine/net/transform_state.h"

namespace rl {

class NetworkTransform final : public NetworkBehaviour {
 public:
  /// Interpolate between received poses; when off, remote copies jump to each newest pose.
  bool interpolate = true;
  /// How far behind the newest pose remote copies play, in ticks: enough to ride
  /// out a late or lost packet without stopping.
  float bufferTicks = 2;

  /// The pose this copy shows now (local to its parent).
  TransformState currentState() const;

  // ---- used by the replication layer ----------------------------------------------------------
  /// A pose from the owner; ignored unless newer than every pose already taken.
  void receive(uint32_t tick, const TransformState& state);
  /// Moves a remote copy along the received poses by `seconds` of real time.
  void advance(double seconds, int tickRate);
  /// Newest tick taken, 0 before any.
  uint32_t newestTick() const { return samples_.empty() ? 0 : samples_.back().tick; }
  /// On the owner's copy, at network tick `tick`: whether the pose is owed again,
  /// because the pose shown now differs from the one this last answered for (as
  /// far as the wire can tell), or because kRefreshTicks have passed since it was
  /// last owed; remembers the pose.
  bool poseOwedAt(uint32_t tick);
  /// A pose's tick travels as its low 16 bits, taken as the tick nearest the
  /// newest one the receiver has: an unchanged pose is owed again this often, so
  /// that no receiver's newest tick falls half the 16-bit range behind.
  static constexpr uint32_t kRefreshTicks = 8192;
  /// Newest pose taken (the identity pose before any).
  TransformState newestState() const { return samples_.empty() ? TransformState{} : samples_.back().state; }

 private:
  struct Sample {
    uint32_t tick;
    TransformState state;
  };
  void show(const TransformState& state);
  /// Speeds the clock up a little while more than `delay` ticks stay buffered.
  void keepDelayAt(double delay, double buffered, double seconds);

  std::deque<Sample> samples_;
  std::vector<uint8_t> sentForm_;  // wire form of the pose last answered for
  uint32_t owedTick_ = 0;          // tick at which the pose was last owed
  double clock_ = 0;     // where playback should be, in ticks of the owner's clock
  double playback_ = 0;  // where it is: behind the clock after a stall
  double drift_ = 0;     // ticks a second the clock runs ahead of real time
  double windowSeconds_ = 0;
  double leastBuffered_ = std::numeric_limits<double>::infinity();
};

}  // namespace rl
