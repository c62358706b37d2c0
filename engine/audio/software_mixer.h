#pragma once
// Renders what the voices of a headless backend would sound like through a
// pair of speakers: the game's own mix, without a sound device, for recording
// a run to a file and for measuring what mixing costs.
//
// It hears what OpenAL would: each voice's clip at its pitch (linear
// resampling), looping or not, at its gain times the master gain, faded with
// distance by the inverse-distance-clamped model (rolloff 1) and panned by
// the listener's right axis with equal power. Unlike a bare device it never
// clicks: a voice fades in over kDeclickSeconds when it starts, fades out
// over the same when it stops or is paused, and every gain change is ramped
// across the block instead of stepping.
//
// Invariant: the total number of frames rendered is round(seconds asked so
// far x sampleRate), whatever the block sizes, so a recording stays in step
// with the game clock.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/audio/headless_audio_backend.h"

namespace rl {

class SoftwareMixer {
 public:
  static constexpr float kDeclickSeconds = 0.004f;

  explicit SoftwareMixer(int sampleRate = 44100);

  int sampleRate() const { return sampleRate_; }

  /// Appends `seconds` of stereo output (interleaved left, right; full scale
  /// is 1) of what `voices` sound now. Zero or negative seconds add nothing.
  void mix(const HeadlessAudioBackend& voices, double seconds, std::vector<float>& out);

  /// Voice-frames rendered so far (a voice sounding for one output frame is one):
  /// divided by the sample rate, the voices mixed per second of audio.
  uint64_t voiceFramesMixed() const { return voiceFramesMixed_; }

 private:
  struct Gains {
    float left = 0, right = 0;
  };
  /// Where a voice is in its clip, as this mixer plays it.
  struct Playhead {
    uint64_t plays = 0;
    ClipPtr clip;
    double position = 0;  // seconds into the clip
    Gains gains;          // applied at the end of the last block
    bool ended = false;   // a one-shot clip ran out
  };

  Gains gainsFor(const HeadlessAudioBackend::Voice& voice, const ListenerPose& listener,
                 float masterGain) const;
  /// Adds up to `frames` stereo frames of `head` into `out` (interleaved), its
  /// gains ramping from head.gains to `target` over the first kDeclickSeconds;
  /// advances the playhead and stops at a one-shot clip's end.
  void render(Playhead& head, float pitch, bool loop, Gains target, int frames, float* out);

  int sampleRate_;
  double secondsAsked_ = 0;
  uint64_t framesMade_ = 0;
  uint64_t voiceFramesMixed_ = 0;
  std::map<VoiceId, Playhead> playheads_;
};

}  // namespace rl
