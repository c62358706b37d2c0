/*
 * Moves name and samples into the clip; the rate must be positive, being length()'s divisor.
 */
#include "engine/audio/audio_clip.h"

#include <cassert>

namespace rl {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
  assert(sampleRate_ > 0);
}

}  // namespace rl
