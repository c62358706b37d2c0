#include "engine/net/network_transform.h"

#include <algorithm>

#include "engine/core/game.h"
#include "engine/net/quantised_pose.h"

namespace rl {
namespace {

/// Poses kept: more than the playback delay ever needs.
constexpr size_t kMaxSamples = 16;
/// A playback this many ticks behind its target delay (after a stall) jumps forward.
constexpr double kMaxLagTicks = 4;

}  // namespace

TransformState NetworkTransform::currentState() const {
  return {transform().localPosition(), transform().localRotation()};
}

bool NetworkTransform::poseChangedSinceSent() {
  const TransformState pose = currentState();
  std::vector<uint8_t> form;
  ByteWriter w(form);
  if (quantised_pose::fits(pose))
    quantised_pose::write(w, pose);
  else
    NetCodec<TransformState>::write(w, pose);
  if (form == sentForm_) return false;
  sentForm_ = std::move(form);
  return true;
}

void NetworkTransform::receive(uint32_t tick, const TransformState& state) {
  if (!samples_.empty() && tick <= samples_.back().tick) return;
  if (samples_.empty()) playback_ = tick - std::max(0.f, bufferTicks);
  samples_.push_back({tick, state});
  if (samples_.size() > kMaxSamples) samples_.pop_front();
  if (!interpolate) show(state);
}

void NetworkTransform::advance(double seconds, int tickRate) {
  if (samples_.empty() || !interpolate) return;
  const double newest = samples_.back().tick;
  const double delay = std::max(0.f, bufferTicks);
  playback_ += seconds * tickRate;
  // Starved (no newer pose yet): hold the newest. Far behind: catch up at once.
  playback_ = std::min(playback_, newest);
  if (newest - playback_ > delay + kMaxLagTicks) playback_ = newest - delay;

  while (samples_.size() > 1 && samples_[1].tick <= playback_) samples_.pop_front();
  const Sample& from = samples_.front();
  if (samples_.size() == 1 || playback_ <= from.tick) return show(from.state);
  const Sample& to = samples_[1];
  const float t = static_cast<float>((playback_ - from.tick) / (to.tick - from.tick));
  show({lerpUnclamped(from.state.position, to.state.position, t), slerp(from.state.rotation, to.state.rotation, t)});
}

void NetworkTransform::show(const TransformState& state) {
  // Ordinary writes: to physics this is the game moving a (kinematic) body.
  transform().setLocalPosition(state.position);
  transform().setLocalRotation(state.rotation);
}

}  // namespace rl
