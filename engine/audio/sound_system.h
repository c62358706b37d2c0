#pragma once
// Makes the sound output follow the game's AudioSources, once per frame (in
// the render phase): starts, pauses and stops the device's voices as the
// sources' state says, moves them with their objects, places the listener and
// applies the mixer's volume.
//
// Output::Device tries the default device (OpenAL) and falls back to the
// headless backend, with one log line, when there is none. Output::Headless
// never touches a device (tests, dedicated hosts).
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_mixer.h"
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

  void render() override;

 private:
  struct Voice {
    Ref<AudioSource> source;
    VoiceId id = 0;
    int state = 0;  // AudioSource::State the voice was last brought to
    uint64_t playCount = 0;
  };
  void follow(AudioSource& source, Voice& voice);

  Game& game_;
  std::unique_ptr<AudioBackend> backend_;
  HeadlessAudioBackend* headlessBackend_ = nullptr;
  ListenerPose listener_;
  std::function<ListenerPose()> listenerSource_;
  std::map<const AudioSource*, Voice> voices_;
};

}  // namespace rl
