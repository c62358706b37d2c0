/*
 * Records each call of the audio interface into a map of voices keyed by id, without producing
 * sound or advancing time. play() replaces a voice's record, pause(), resume() and stop() change
 * only its state, and a clip that would have run out still counts as playing until stop() is
 * called. Calls with an unknown id do nothing.
 */
#include "engine/audio/headless_audio_backend.h"

#include <algorithm>

namespace rl {

VoiceId HeadlessAudioBackend::createVoice() {
  VoiceId id = nextId_++;
  voices_[id] = Voice{};
  return id;
}

void HeadlessAudioBackend::play(VoiceId id, const ClipPtr& clip, float offsetSeconds,
                                const VoiceParams& params) {
  // The old count is read before the record is replaced, so replaying the same clip still shows as
  // a new start.
  if (Voice* v = find(id)) *v = Voice{clip, VoiceState::Playing, offsetSeconds, params, v->plays + 1};
}

void HeadlessAudioBackend::update(VoiceId id, const VoiceParams& params) {
  if (Voice* v = find(id)) v->params = params;
}

void HeadlessAudioBackend::pause(VoiceId id) {
  if (Voice* v = find(id); v && v->state == VoiceState::Playing) v->state = VoiceState::Paused;
}

void HeadlessAudioBackend::resume(VoiceId id) {
  if (Voice* v = find(id); v && v->state == VoiceState::Paused) v->state = VoiceState::Playing;
}

void HeadlessAudioBackend::stop(VoiceId id) {
  // Clip and parameters stay, so a mixer can still fade the voice out at its own pitch.
  if (Voice* v = find(id)) v->state = VoiceState::Stopped;
}

void HeadlessAudioBackend::setListener(const ListenerPose& pose, float masterGain) {
  listener_ = pose;
  masterGain_ = masterGain;
}

const HeadlessAudioBackend::Voice* HeadlessAudioBackend::voice(VoiceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

int HeadlessAudioBackend::playingCount() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const auto& entry) {
    return entry.second.state == VoiceState::Playing;
  }));
}

HeadlessAudioBackend::Voice* HeadlessAudioBackend::find(VoiceId id) {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace rl
