/*
 * Keeps named parameters within their own ranges and turns the volume level from decibels into a
 * linear factor.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace rl {

float decibelsToGain(float decibels) {
  // The formula alone would give 0.0001 at -80 dB; the cut makes it true silence.
  if (decibels <= kSilentDecibels) return 0.f;
  return std::pow(10.f, decibels / 20.f);
}

AudioMixer::AudioMixer() { parameters_.push_back({"Volume", 0.f, 0.f, kSilentDecibels, kMaxDecibels}); }

bool AudioMixer::setFloat(std::string_view name, float value) {
  Parameter* p = findParameter(name);
  // NaN is refused here because std::clamp would let it through.
  if (!p || std::isnan(value)) return false;
  p->value = std::clamp(value, p->min, p->max);
  return true;
}

bool AudioMixer::getFloat(std::string_view name, float& value) const {
  const Parameter* p = findParameter(name);
  if (!p) return false;
  value = p->value;
  return true;
}

bool AudioMixer::clearFloat(std::string_view name) {
  Parameter* p = findParameter(name);
  if (!p) return false;
  p->value = p->initial;
  return true;
}

// The lookup needs no null check: the constructor adds "Volume" and nothing removes it.
float AudioMixer::masterGain() const { return decibelsToGain(findParameter("Volume")->value); }

AudioMixer::Parameter* AudioMixer::findParameter(std::string_view name) {
  auto it = std::find_if(parameters_.begin(), parameters_.end(),
                         [&](const Parameter& p) { return p.name == name; });
  return it == parameters_.end() ? nullptr : &*it;
}

const AudioMixer::Parameter* AudioMixer::findParameter(std::string_view name) const {
  return const_cast<AudioMixer*>(this)->findParameter(name);
}

}  // namespace rl
