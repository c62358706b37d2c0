#pragma once
// What a sound output must provide. A backend only renders: whether a source
// is playing, and when a clip ends, is decided by AudioSource on the game clock,
// and the sound system pushes that state to the backend once per frame. So game
// logic runs the same with a device, headless, or with no sound system at all.
//
// Backend checklist: voices (create, destroy, play from an offset, pause,
// resume, stop, parameter updates), a listener pose and a master gain.
#include <cstdint>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace rl {

using VoiceId = uint32_t;

/// How one voice sounds; sent whenever it starts and on every frame after.
struct VoiceParams {
  float gain = 1;          // the source's volume, 0..1
  float pitch = 1;         // playback-rate factor, >= 0
  bool loop = false;
  bool spatial = true;     // false: heard flat, wherever the listener is
  Vec3 position;           // world, engine frame; used when spatial
  float minDistance = 1;   // full loudness up to here (metres)
  float maxDistance = 500; // no further attenuation past here
};

/// Where the sounds are heard from: the main camera's pose, engine frame.
struct ListenerPose {
  Vec3 position;
  Quat rotation = Quat::identity();
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  /// Short name for logs ("OpenAL", "headless").
  virtual const char* name() const = 0;
  /// The output in words, for the log (the backend's name unless it knows more).
  virtual std::string deviceName() const { return name(); }

  /// Called once per frame before any other call of that frame.
  virtual void beginFrame() {}
  virtual VoiceId createVoice() = 0;
  virtual void destroyVoice(VoiceId) = 0;
  /// Starts `clip` at `offsetSeconds` into it, replacing whatever the voice played.
  virtual void play(VoiceId, const ClipPtr& clip, float offsetSeconds, const VoiceParams&) = 0;
  virtual void update(VoiceId, const VoiceParams&) = 0;
  virtual void pause(VoiceId) = 0;
  virtual void resume(VoiceId) = 0;
  virtual void stop(VoiceId) = 0;
  /// `masterGain` is the mixer's linear gain, applied to every voice.
  virtual void setListener(const ListenerPose&, float masterGain) = 0;
};

}  // namespace rl
