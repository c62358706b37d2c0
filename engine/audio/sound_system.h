#pragma once
// Makes the sound output follow the game's AudioSources, once per frame (in
// the render phase): starts, pauses and stops the device's voices as the
// sources' state says, moves them with their objects, places the listener and
// applies the mixer's volume.
//
// Output::Device tries the default device (OpenAL) and falls back to the
// headless backend, with one log line, when there is none. Output::Headless
// never touches a device (tests, dedicated hosts); it can still record what
// a device would play to a WAV file (recordTo), mixed by the software mixer
// on the game's real clock, so a headless ride can be listened to afterwards.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/software_mixer.h"
#include "engine/audio/wav_writer.h"
#include "engine/core/ref.h"
#include "engine/core/system.h"

namespace rl {

class AudioSource;
class Game;
class HeadlessAudioBackend;

class SoundSystem : public System {
 public:
  enum class Output { Device, Headless };
  /// Opens an output device, or returns nullptr with the reason in `error`.
  using DeviceOpener = std::function<std::unique_ptr<AudioBackend>(std::string& error)>;

  explicit SoundSystem(Game& game, Output output = Output::Device);
  /// Plays through whatever `openDevice` opens, headless when it fails.
  SoundSystem(Game& game, const DeviceOpener& openDevice);
  ~SoundSystem() override;

  AudioBackend& backend() { return *backend_; }
  /// The headless backend's mirror of the voices, or nullptr when a device plays.
  HeadlessAudioBackend* headlessBackend();
  bool headless() const { return headlessBackend_ != nullptr; }
  /// The game's mixer (the same as game.context().get<AudioMixer>()).
  AudioMixer& mixer();

  /// Fixed listener pose (used while no listener source is set).
  void setListener(const ListenerPose& pose) { listener_ = pose; }
  /// Asked once per frame for the listener pose, e.g. the main camera's.
  void setListenerSource(std::function<ListenerPose()> source) { listenerSource_ = std::move(source); }
  const ListenerPose& listener() const { return listener_; }

  /// Starts recording the mix to `path` (stereo, 16-bit). Headless output
  /// only; false with the reason in `error` otherwise or when the file cannot
  /// be made.
  bool recordTo(const std::string& path, std::string& error);
  /// Finishes the recording; false when any of it could not be written (the
  /// reason in recordingError()). True when nothing was recorded.
  bool finishRecording();
  const std::string& recordingError() const { return recordingError_; }

  void render() override;

 private:
  struct Voice {
    Ref<AudioSource> source;
    VoiceId id = 0;
    int state = 0;  // AudioSource::State the voice was last brought to
    uint64_t playCount = 0;
  };
  void follow(AudioSource& source, Voice& voice);
  void record();

  Game& game_;
  std::unique_ptr<AudioBackend> backend_;
  HeadlessAudioBackend* headlessBackend_ = nullptr;
  ListenerPose listener_;
  std::function<ListenerPose()> listenerSource_;
  std::map<const AudioSource*, Voice> voices_;
  std::unique_ptr<SoftwareMixer> recordingMixer_;
  WavWriter recording_;
  std::vector<float> recordingBlock_;
  std::string recordingError_;
};

}  // namespace rl
