#include "engine/net/network_transform.h"

#include <algorithm>
#include <limits>

#include "engine/core/game.h"
#include "engine/net/quantised_pose.h"

namespace rl {
namespace {

/// Poses kept: more than the playback delay ever needs.
constexpr size_t kMaxSamples = 16;
/// A playback this many ticks behind its target delay (after a stall) jumps forward.
constexpr double kMaxLagTicks = 4;
/// The playback clock runs at most this far past the newest pose: while starved
/// it waits there, so a stall costs at most this much extra delay.
constexpr double kMaxLeadTicks = 1;
/// Playback left behind its clock by a stall catches up this much faster than real time.
constexpr double kCatchUpRate = 1.5;
/// Over each window of this many seconds the playback notes the least it had
/// buffered; more than the delay plus kSlackTicks all along, and its clock
/// runs a little faster through the next window, taking back half the excess.
constexpr double kWindowSeconds = 1;
constexpr double kSlackTicks = 0.25;

}  // namespace

TransformState NetworkTransform::currentState() const {
  return {transform().localPosition(), transform().localRotation()};
}

bool NetworkTransform::poseOwedAt(uint32_t tick) {
  const TransformState pose = currentState();
  // Written into a buffer kept for the purpose: a tick asks this of every owned transform.
  thread_local std::vector<uint8_t> form;
  form.clear();
  ByteWriter w(form);
  if (quantised_pose::fits(pose))
    quantised_pose::write(w, pose);
  else
    NetCodec<TransformState>::write(w, pose);
  if (form == sentForm_ && tick - owedTick_ < kRefreshTicks) return false;
  sentForm_.assign(form.begin(), form.end());
  owedTick_ = tick;
  return true;
}

void NetworkTransform::receive(uint32_t tick, const TransformState& state) {
  if (!samples_.empty() && tick <= samples_.back().tick) return;
  if (samples_.empty()) clock_ = playback_ = tick - std::max(0.f, bufferTicks);
  samples_.push_back({tick, state});
  if (samples_.size() > kMaxSamples) samples_.pop_front();
  if (!interpolate) show(state);
}

void NetworkTransform::advance(double seconds, int tickRate) {
  if (samples_.empty() || !interpolate) return;
  const double newest = samples_.back().tick;
  const double delay = std::max(0.f, bufferTicks);
  const double step = seconds * tickRate;
  // The clock runs in real time; the playback follows it, holding the newest
  // pose while starved and catching up afterwards. Far behind: jump at once.
  clock_ = std::min(clock_ + step + seconds * drift_, newest + kMaxLeadTicks);
  playback_ = std::min({playback_ + step * kCatchUpRate, clock_, newest});
  if (newest - clock_ > delay + kMaxLagTicks) clock_ = playback_ = newest - delay;
  keepDelayAt(delay, newest - clock_, seconds);

  while (samples_.size() > 1 && samples_[1].tick <= playback_) samples_.pop_front();
  const Sample& from = samples_.front();
  if (samples_.size() == 1 || playback_ <= from.tick) return show(from.state);
  const Sample& to = samples_[1];
  const float t = static_cast<float>((playback_ - from.tick) / (to.tick - from.tick));
  show({lerpUnclamped(from.state.position, to.state.position, t), slerp(from.state.rotation, to.state.rotation, t)});
}

void NetworkTransform::keepDelayAt(double delay, double buffered, double seconds) {
  leastBuffered_ = std::min(leastBuffered_, buffered);
  windowSeconds_ += seconds;
  if (windowSeconds_ < kWindowSeconds) return;
  const double excess = leastBuffered_ - delay;
  drift_ = excess > kSlackTicks ? excess / 2 / windowSeconds_ : 0;
  windowSeconds_ = 0;
  leastBuffered_ = std::numeric_limits<double>::infinity();
}

void NetworkTransform::show(const TransformState& state) {
  // Ordinary writes: to physics this is the game moving a (kinematic) body.
  transform().setLocalPosition(state.position);
  transform().setLocalRotation(state.rotation);
}

}  // namespace rl
