/*
 * Turns the states of a headless backend's voices into stereo samples added to a caller's buffer.
 * mix() converts the seconds asked into whole frames, then matches a playhead to each playing
 * voice and lets render() add it at the gains from gainsFor(). A second pass fades out playheads
 * whose voice no longer plays. Playheads last between calls, since each block continues from the
 * position and gains where the previous one ended.
 */
#include "engine/audio/software_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"

namespace rl {
namespace {

using VoiceState = HeadlessAudioBackend::VoiceState;

/// OpenAL's AL_INVERSE_DISTANCE_CLAMPED with a rolloff factor of 1.
float distanceGain(float distance, float reference, float maxDistance) {
  reference = std::max(reference, 0.01f);
  float d = clamp(distance, reference, std::max(reference, maxDistance));
  // With reference 2 and distance 8 this gives 2 / (2 + 6) = 0.25; nearer than the reference it
  // stays at 1.
  return reference / (reference + (d - reference));
}

/// The clip's sample at `index`, past the end wrapping when looping and silent otherwise.
float sampleAt(const AudioClip& clip, int index, bool loop) {
  int n = clip.sampleCount();
  if (index >= n) {
    if (!loop || n == 0) return 0;
    index %= n;
  }
  return clip.samples()[index] / 32768.f;
}

}  // namespace

SoftwareMixer::SoftwareMixer(int sampleRate) : sampleRate_(std::max(1, sampleRate)) {}

SoftwareMixer::Gains SoftwareMixer::gainsFor(const HeadlessAudioBackend::Voice& voice,
                                             const ListenerPose& listener, float masterGain) const {
  const VoiceParams& p = voice.params;
  float gain = clamp01(p.gain) * std::max(0.f, masterGain);
  float pan = 0;  // -1 left .. 1 right
  if (p.spatial) {
    Vec3 offset = p.position - listener.position;
    float d = offset.length();
    gain *= distanceGain(d, p.minDistance, p.maxDistance);
    // Closer than this there is no usable direction to divide out, so the voice stays centred.
    if (d > 1e-4f) pan = clamp(dot(offset * (1 / d), listener.rotation * Vec3::right()), -1.f, 1.f);
  }
  // Equal power: a centred voice gives each speaker 1/sqrt(2).
  float angle = (pan + 1) * kPi / 4;
  return {gain * std::cos(angle), gain * std::sin(angle)};
}

void SoftwareMixer::render(Playhead& head, float pitch, bool loop, Gains target, int frames,
                           float* out) {
  const AudioClip& clip = *head.clip;
  const double length = clip.length();
  const double step = std::max(0.f, pitch) / sampleRate_;
  // At 44100 Hz the ramp is 176 frames; a shorter block squeezes the whole ramp into itself, so
  // the target is still reached.
  const int ramp = std::max(1, std::min(frames, static_cast<int>(kDeclickSeconds * sampleRate_)));
  const Gains from = head.gains;
  int made = 0;
  for (; made < frames; ++made) {
    if (head.position >= length) {
      if (!loop || length <= 0) {
        head.ended = true;
        break;
      }
      // Keeping the remainder rather than resetting to 0 holds a loop in time.
      head.position = std::fmod(head.position, length);
    }
    double exact = head.position * clip.sampleRate();
    int i = static_cast<int>(exact);
    float frac = static_cast<float>(exact - i);
    // At a loop's last sample, i + 1 wraps to the first, so interpolation crosses the seam.
    float s = sampleAt(clip, i, loop) * (1 - frac) + sampleAt(clip, i + 1, loop) * frac;
    float t = made < ramp ? static_cast<float>(made + 1) / ramp : 1.f;
    out[2 * made] += s * (from.left + (target.left - from.left) * t);
    out[2 * made + 1] += s * (from.right + (target.right - from.right) * t);
    head.position += step;
  }
  head.gains = target;
  voiceFramesMixed_ += made;
}

void SoftwareMixer::mix(const HeadlessAudioBackend& voices, double seconds, std::vector<float>& out) {
  // Written as a negation so that NaN is rejected too.
  if (!(seconds > 0)) return;
  secondsAsked_ += seconds;
  // Rounding the running total keeps errors from adding up: at 22050 Hz, two calls of 1/64 s reach
  // 344.53 and 689.06, giving 345 and then 344 frames.
  uint64_t total = static_cast<uint64_t>(std::llround(secondsAsked_ * sampleRate_));
  int frames = static_cast<int>(total - framesMade_);
  framesMade_ = total;
  size_t start = out.size();
  out.resize(start + 2 * static_cast<size_t>(frames), 0.f);
  float* block = out.data() + start;
  const int declick = std::max(1, std::min(frames, static_cast<int>(kDeclickSeconds * sampleRate_)));

  for (auto& [id, voice] : voices.voices()) {
    if (voice.state != VoiceState::Playing || !voice.clip) continue;
    Playhead& head = playheads_[id];
    // A new play count or clip restarts the playhead with zero gains, which makes it fade in.
    if (head.plays != voice.plays || head.clip != voice.clip)
      head = Playhead{voice.plays, voice.clip, std::max(0.f, voice.startOffset), {}, false};
    // An ended playhead is kept, or the finished one-shot would start again in the next block.
    if (!head.ended)
      render(head, voice.params.pitch, voice.params.loop,
             gainsFor(voice, voices.listener(), voices.masterGain()), frames, block);
  }
  // Voices that stopped, paused or went away fade out instead of cutting off.
  for (auto it = playheads_.begin(); it != playheads_.end();) {
    const HeadlessAudioBackend::Voice* voice = voices.voice(it->first);
    if (voice && voice->state == VoiceState::Playing) {
      ++it;
      continue;
    }
    Playhead& head = it->second;
    if (!head.ended && (head.gains.left > 0 || head.gains.right > 0))
      render(head, voice ? voice->params.pitch : 1.f, voice && voice->params.loop, {}, declick, block);
    bool paused = voice && voice->state == VoiceState::Paused;
    // A paused voice keeps its place for resume(), its gains now zero so that it fades back in.
    it = paused ? std::next(it) : playheads_.erase(it);
  }
}

}  // namespace rl
