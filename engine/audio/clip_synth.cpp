#include "engine/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/math/scalar.h"

namespace rl {
namespace {

constexpr float kTwoPi = 2 * kPi;
constexpr float kPeak = 0.8f;          // headroom below full scale
constexpr float kEdgeFadeSeconds = 0.004f;  // removes the click at a one-shot's edges

/// Small deterministic noise source (SplitMix64); each clip owns its own.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed) {}
  /// Uniform in -1..1.
  float next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 23) - 1.f;
  }

 private:
  uint64_t state_;
};

int sampleCountFor(float seconds) {
  return std::max(1, static_cast<int>(std::lround(std::max(0.f, seconds) * kSynthSampleRate)));
}

/// Scales to the common peak and converts to 16-bit samples.
ClipPtr toClip(std::string name, const std::vector<float>& wave) {
  float peak = 0;
  for (float s : wave) peak = std::max(peak, std::abs(s));
  float gain = peak > 1e-6f ? kPeak / peak : 0.f;
  std::vector<int16_t> pcm(wave.size());
  for (size_t i = 0; i < wave.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(clamp(wave[i] * gain, -1.f, 1.f) * 32767.f));
  return std::make_shared<const AudioClip>(std::move(name), kSynthSampleRate, std::move(pcm));
}

/// Folds the `overlap` samples generated past the loop's end into its start, so
/// that the last sample of the result leads on into the first without a seam.
std::vector<float> foldSeam(std::vector<float> wave, int overlap) {
  int n = static_cast<int>(wave.size()) - overlap;
  for (int i = 0; i < overlap; ++i) {
    float t = static_cast<float>(i) / overlap;
    wave[i] = wave[i] * t + wave[n + i] * (1 - t);
  }
  wave.resize(n);
  return wave;
}

void fadeEdges(std::vector<float>& wave) {
  int fade = std::min<int>(static_cast<int>(kEdgeFadeSeconds * kSynthSampleRate),
                           static_cast<int>(wave.size()) / 2);
  for (int i = 0; i < fade; ++i) {
    float g = static_cast<float>(i) / fade;
    wave[i] *= g;
    wave[wave.size() - 1 - i] *= g;
  }
}

float firingFrequency(float rpm, int cylinders) {
  // A four-stroke cylinder fires once every two turns.
  return std::max(1.f, rpm) / 60.f * std::max(1, cylinders) / 2.f;
}

/// One firing cycle of the engine note at phase `cycles` (any real number):
/// odd-heavy harmonics for the exhaust's bark plus a noisy pop at each firing.
float engineWave(double cycles, float noise) {
  float phase = static_cast<float>(cycles - std::floor(cycles));
  float s = 0;
  for (int n = 1; n <= 10; ++n) {
    float weight = (n % 2 ? 1.f : 0.55f) / std::pow(static_cast<float>(n), 0.9f);
    s += weight * std::sin(kTwoPi * n * phase + 0.7f * n);
  }
  s += 0.8f * std::exp(-6.f * phase) * noise;
  return s;
}

}  // namespace

ClipPtr synthEngineTone(std::string name, float rpm, float seconds, int cylinders) {
  float f = firingFrequency(rpm, cylinders);
  int n = sampleCountFor(seconds);
  // Whole firing cycles over the clip keep the harmonic part seamless; the
  // noise is folded at the seam.
  double periods = std::max(1.0, std::round(static_cast<double>(n) * f / kSynthSampleRate));
  double cyclesPerSample = periods / n;
  int overlap = std::min(n / 4, kSynthSampleRate / 50);
  Noise noise(0x51ED + static_cast<uint64_t>(rpm));
  std::vector<float> wave(n + overlap);
  for (int i = 0; i < n + overlap; ++i) wave[i] = engineWave(i * cyclesPerSample, noise.next());
  return toClip(std::move(name), foldSeam(std::move(wave), overlap));
}

ClipPtr synthEngineSweep(std::string name, float fromRpm, float toRpm, float seconds,
                         int cylinders) {
  int n = sampleCountFor(seconds);
  Noise noise(0x5EE9 + static_cast<uint64_t>(fromRpm + toRpm));
  std::vector<float> wave(n);
  double cycles = 0;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / n;
    float rpm = fromRpm + (toRpm - fromRpm) * t;
    wave[i] = engineWave(cycles, noise.next());
    cycles += firingFrequency(rpm, cylinders) / kSynthSampleRate;
  }
  fadeEdges(wave);
  return toClip(std::move(name), wave);
}

ClipPtr synthSiren(std::string name, float lowHz, float highHz, float cycleSeconds, int cycles) {
  int perCycle = sampleCountFor(cycleSeconds);
  int n = perCycle * std::max(1, cycles);
  auto frequencyAt = [&](int i) {
    float u = static_cast<float>(i % perCycle) / perCycle;
    return lowHz + (highHz - lowHz) * (0.5f - 0.5f * std::cos(kTwoPi * u));
  };
  // Stretch the frequency slightly so the clip holds whole periods: the phase
  // then wraps exactly at the loop point.
  double totalCycles = 0;
  for (int i = 0; i < n; ++i) totalCycles += frequencyAt(i) / kSynthSampleRate;
  double stretch = std::max(1.0, std::round(totalCycles)) / totalCycles;
  std::vector<float> wave(n);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    float p = static_cast<float>(phase - std::floor(phase));
    wave[i] = 0.75f * std::sin(kTwoPi * p) + 0.25f * std::sin(3 * kTwoPi * p);
    phase += frequencyAt(i) * stretch / kSynthSampleRate;
  }
  return toClip(std::move(name), wave);
}

ClipPtr synthGroundScrape(std::string name, float seconds, uint64_t seed) {
  int n = sampleCountFor(seconds);
  int overlap = std::min(n / 4, kSynthSampleRate / 20);
  Noise noise(seed);
  // Band-pass by the difference of two one-pole low-passes (about 250 Hz and 3 kHz).
  auto coefficient = [](float hz) { return 1.f - std::exp(-kTwoPi * hz / kSynthSampleRate); };
  const float low = coefficient(250), high = coefficient(3000);
  float lowState = 0, highState = 0, crackle = 0.5f;
  std::vector<float> wave(n + overlap);
  for (int i = 0; i < n + overlap; ++i) {
    float x = noise.next();
    lowState += (x - lowState) * low;
    highState += (x - highState) * high;
    // Grit: the loudness wanders and now and then jumps, like a surface's bumps.
    if (noise.next() > 0.998f) crackle = 1.f;
    crackle += (0.5f - crackle) * 0.002f;
    wave[i] = (highState - lowState) * crackle;
  }
  return toClip(std::move(name), foldSeam(std::move(wave), overlap));
}

ClipPtr synthClick(std::string name, float frequencyHz, float seconds) {
  int n = sampleCountFor(seconds);
  Noise noise(0xC11C);
  std::vector<float> wave(n);
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kSynthSampleRate;
    float decay = std::exp(-t / (seconds * 0.25f));
    wave[i] = decay * (std::sin(kTwoPi * frequencyHz * t) + 0.3f * noise.next() * decay);
  }
  fadeEdges(wave);
  return toClip(std::move(name), wave);
}

ClipPtr synthTone(std::string name, float frequencyHz, float seconds, float amplitude) {
  int n = sampleCountFor(seconds);
  std::vector<int16_t> pcm(n);
  float a = clamp01(amplitude);
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kSynthSampleRate;
    pcm[i] = static_cast<int16_t>(std::lround(a * std::sin(kTwoPi * frequencyHz * t) * 32767.f));
  }
  return std::make_shared<const AudioClip>(std::move(name), kSynthSampleRate, std::move(pcm));
}

ClipPtr synthSilence(std::string name, float seconds) {
  return std::make_shared<const AudioClip>(std::move(name), kSynthSampleRate,
                                           std::vector<int16_t>(sampleCountFor(seconds)));
}

}  // namespace rl
