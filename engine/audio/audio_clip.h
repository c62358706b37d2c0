#pragma once
// A mono 16-bit PCM sound held in memory. Immutable once built, so one clip can
// be shared by every source that plays it (and by the backend's buffer cache).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rl {

class AudioClip {
 public:
  /// `sampleRate` must be positive; an empty sample list is a clip of length 0.
  AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<int16_t>& samples() const { return samples_; }
  int sampleCount() const { return static_cast<int>(samples_.size()); }
  /// Duration in seconds at pitch 1.
  float length() const { return static_cast<float>(samples_.size()) / sampleRate_; }

 private:
  std::string name_;
  int sampleRate_;
  std::vector<int16_t> samples_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace rl
