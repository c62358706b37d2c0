#pragma once
// A backend without a device: it keeps a mirror of what each voice would be
// sounding, so tests (and headless hosts) can see the mix the sound system
// drives. Timing comes from AudioSource, not from here.
#include <map>

#include "engine/audio/audio_backend.h"

namespace rl {

class HeadlessAudioBackend : public AudioBackend {
 public:
  enum class VoiceState { Stopped, Playing, Paused };
  struct Voice {
    ClipPtr clip;
    VoiceState state = VoiceState::Stopped;
    float startOffset = 0;  // where in the clip the last play() started
    VoiceParams params;
    uint64_t plays = 0;     // how many times play() started this voice
  };

  const char* name() const override { return "headless"; }
  VoiceId createVoice() override;
  void destroyVoice(VoiceId id) override { voices_.erase(id); }
  void play(VoiceId, const ClipPtr& clip, float offsetSeconds, const VoiceParams&) override;
  void update(VoiceId, const VoiceParams&) override;
  void pause(VoiceId) override;
  void resume(VoiceId) override;
  void stop(VoiceId) override;
  void setListener(const ListenerPose& pose, float masterGain) override;

  /// The voice's mirror, or nullptr for an unknown id.
  const Voice* voice(VoiceId id) const;
  int voiceCount() const { return static_cast<int>(voices_.size()); }
  /// Every voice by id, for a mixer that renders what they sound.
  const std::map<VoiceId, Voice>& voices() const { return voices_; }
  /// Voices now sounding (playing, not paused).
  int playingCount() const;
  const ListenerPose& listener() const { return listener_; }
  float masterGain() const { return masterGain_; }

 private:
  Voice* find(VoiceId id);

  std::map<VoiceId, Voice> voices_;
  VoiceId nextId_ = 1;
  ListenerPose listener_;
  float masterGain_ = 1;
};

}  // namespace rl
