#pragma once
// Sound through OpenAL Soft on the default output device.
//
// OpenAL keeps one current context per process; this backend makes its own
// current at the start of every frame, so the one game instance that owns a
// device must be the only one that plays through OpenAL in a process.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace rl {

class OpenAlAudioBackend : public AudioBackend {
 public:
  /// Opens the default device; nullptr (with the reason in `error`) when there is none.
  static std::unique_ptr<OpenAlAudioBackend> open(std::string& error);
  ~OpenAlAudioBackend() override;

  const char* name() const override { return "OpenAL"; }
  /// "OpenAL on <the device's own name>".
  std::string deviceName() const override;

  void beginFrame() override;
  VoiceId createVoice() override;
  void destroyVoice(VoiceId) override;
  void play(VoiceId, const ClipPtr& clip, float offsetSeconds, const VoiceParams&) override;
  void update(VoiceId, const VoiceParams&) override;
  void pause(VoiceId) override;
  void resume(VoiceId) override;
  void stop(VoiceId) override;
  void setListener(const ListenerPose&, float masterGain) override;

 private:
  struct Voice {
    unsigned source = 0;
    ClipPtr clip;  // keeps the clip's buffer in the cache while attached
  };
  OpenAlAudioBackend(ALCdevice_struct* device, ALCcontext_struct* context);
  unsigned bufferFor(const ClipPtr& clip);
  void releaseUnusedBuffers();
  Voice* find(VoiceId id);

  ALCdevice_struct* device_;
  ALCcontext_struct* context_;
  std::map<VoiceId, Voice> voices_;
  // Buffers by clip; an entry whose clip nobody else holds any more is released.
  std::map<const AudioClip*, std::pair<ClipPtr, unsigned>> buffers_;
  VoiceId nextId_ = 1;
};

}  // namespace rl
