/*
 * Keeps the backend's voices in step with the AudioSources found in the game: render() compares
 * each source with the state its voice was last brought to and makes the calls that close the gap.
 * voices_ carries that memory from frame to frame. With a headless backend the same pass ends by
 * mixing the frame into an open WAV recording. A recording thus needs recordTo() first, then a
 * render() per frame, then finishRecording(), which the destructor also calls.
 */
#include "engine/audio/sound_system.h"

#include <set>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/audio/openal_audio_backend.h"
#include "engine/core/game.h"

namespace rl {
namespace {

constexpr int kRecordingSampleRate = 44100;

VoiceParams paramsOf(const AudioSource& s) {
  VoiceParams p;
  p.gain = s.volume();
  p.pitch = s.pitch();
  p.loop = s.loop();
  p.spatial = s.spatial;
  p.position = s.transform().position();
  p.minDistance = s.minDistance;
  p.maxDistance = s.maxDistance;
  return p;
}

}  // namespace

SoundSystem::SoundSystem(Game& game, Output output)
    : SoundSystem(game, output == Output::Headless
                            ? DeviceOpener()
                            : DeviceOpener([](std::string& error) -> std::unique_ptr<AudioBackend> {
                                return OpenAlAudioBackend::open(error);
                              })) {}

// An empty opener goes straight to the headless backend without a log line; one that fails logs
// its reason first. Either way backend_ is set when the constructor returns.
SoundSystem::SoundSystem(Game& game, const DeviceOpener& openDevice) : game_(game) {
  if (openDevice) {
    std::string error;
    if (auto device = openDevice(error)) {
      game_.log().info("Audio: playing through " + device->deviceName());
      backend_ = std::move(device);
      return;
    }
    game_.log().info("Audio: " + error + "; sound runs headless");
  }
  auto headless = std::make_unique<HeadlessAudioBackend>();
  // Taken before the move, while the unique_ptr still holds the object. backend_ stays the owner,
  // and a non-null pointer here is what marks the output as headless.
  headlessBackend_ = headless.get();
  backend_ = std::move(headless);
}

SoundSystem::~SoundSystem() {
  finishRecording();
  for (auto& [source, voice] : voices_) backend_->destroyVoice(voice.id);
}

HeadlessAudioBackend* SoundSystem::headlessBackend() { return headlessBackend_; }

AudioMixer& SoundSystem::mixer() { return game_.context().get<AudioMixer>(); }

void SoundSystem::render() {
  backend_->beginFrame();
  // The answer overwrites listener_, so a pose given to setListener() lasts only until the next
  // render() once a listener source is set.
  if (listenerSource_) listener_ = listenerSource_();
  backend_->setListener(listener_, mixer().masterGain());

  std::set<const AudioSource*> seen;
  game_.forEachFound<AudioSource>([&](AudioSource& found) {
    AudioSource* source = &found;
    // Noted before the early return below, so a silent source counts as found too and a stopped
    // one keeps its voice for the next play.
    seen.insert(source);
    auto it = voices_.find(source);
    // An entry whose Ref reads null belonged to a destroyed source at the same address.
    if (it != voices_.end() && it->second.source.get() != source) {
      backend_->destroyVoice(it->second.id);
      voices_.erase(it);
      it = voices_.end();
    }
    if (it == voices_.end()) {
      if (!source->isPlaying()) return;  // voices are made on first play
      it = voices_.emplace(source, Voice{Ref<AudioSource>(source), backend_->createVoice()}).first;
    }
    follow(*source, it->second);
  });
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    backend_->destroyVoice(it->second.id);
    it = voices_.erase(it);
  }
  // Runs after the voices are brought up to date, so the mix reflects this frame's starts, pauses
  // and stops.
  record();
}

bool SoundSystem::recordTo(const std::string& path, std::string& error) {
  if (!headlessBackend_) {
    error = "sound is playing through a device; only headless sound can be recorded";
    return false;
  }
  if (!recording_.open(path, kRecordingSampleRate, 2, error)) return false;
  recordingMixer_ = std::make_unique<SoftwareMixer>(kRecordingSampleRate);
  recordingError_.clear();
  return true;
}

bool SoundSystem::finishRecording() {
  // A repeated call gives the same verdict, and a recording that record() had to abandon still
  // reports failure through recordingError_.
  if (!recording_.isOpen()) return recordingError_.empty();
  if (!recording_.close() && recordingError_.empty()) recordingError_ = recording_.error();
  recordingMixer_.reset();
  return recordingError_.empty();
}

void SoundSystem::record() {
  if (!recordingMixer_ || !recording_.isOpen()) return;
  recordingBlock_.clear();
  // Unscaled time keeps the recording's length independent of slow motion: 1/60 s at 44100 Hz
  // spans 735 sample frames.
  recordingMixer_->mix(*headlessBackend_, game_.time().unscaledDeltaTime(), recordingBlock_);
  if (recording_.write(recordingBlock_)) return;
  // Kept here because the file is closed just below, and finishRecording() must still be able to
  // tell that it failed.
  recordingError_ = recording_.error();
  game_.log().error("Audio: " + recordingError_ + "; recording stopped");
  recording_.close();
  recordingMixer_.reset();
}

void SoundSystem::follow(AudioSource& source, Voice& voice) {
  using State = AudioSource::State;
  State want = source.state();
  State had = static_cast<State>(voice.state);
  switch (want) {
    case State::Playing:
      // The play count catches a restart between two renders: the state reads Playing both times,
      // but a count gone from 1 to 2 makes the voice play again from the source's current time.
      if (had == State::Stopped || voice.playCount != source.playCount())
        backend_->play(voice.id, source.clip(), source.time(), paramsOf(source));
      else if (had == State::Paused)
        backend_->resume(voice.id);
      // Also reached when nothing else changed, so volume, pitch and position follow the source in
      // each frame it plays.
      backend_->update(voice.id, paramsOf(source));
      break;
    case State::Paused:
      if (had == State::Playing) backend_->pause(voice.id);
      break;
    case State::Stopped:
      if (had != State::Stopped) backend_->stop(voice.id);
      break;
  }
  voice.state = static_cast<int>(want);
  voice.playCount = source.playCount();
}

}  // namespace rl
