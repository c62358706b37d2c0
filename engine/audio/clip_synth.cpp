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

/// Where, as a fraction of one two-turn cycle, firing `k` of the cycle comes.
double firingPosition(int k, const EngineVoice& voice) {
  int cylinders = std::max(1, voice.cylinders);
  double early = (k % 2 == 1) ? clamp01(voice.unevenFiring) * 0.25 : 0.0;
  return (k - early) / cylinders;
}

/// The speed factor (close to 1) that makes `samples` hold a whole number of
/// the note's repeats: one firing interval when the firings are evenly
/// spaced, a two-turn cycle when they are not.
double wholeRepeatsScale(int samples, float rpm, const EngineVoice& voice) {
  double cycles = static_cast<double>(samples) * std::max(1.f, rpm) / 120.0 / kSynthSampleRate;
  double perCycle = voice.unevenFiring > 0 ? 1.0 : std::max(1, voice.cylinders);
  double repeats = cycles * perCycle;
  return std::max(1.0, std::round(repeats)) / repeats;
}

/// Lays engine pulses into a wave. Each firing adds a ringing, decaying
/// pulse; with `wrap`, what rings past the end of the wave continues at its
/// start (for seamless loops).
class PulseWriter {
 public:
  PulseWriter(std::vector<float>& wave, const EngineVoice& voice, uint64_t seed, bool wrap)
      : wave_(wave), voice_(voice), noise_(seed), wrap_(wrap) {}

  /// A firing at sample `at` of an engine firing `firingHz` times a second.
  void fire(int at, float firingHz, float strength) {
    float decay = clamp(0.1f / firingHz, 0.001f, 0.005f);
    int length = static_cast<int>(5 * decay * kSynthSampleRate);
    float rough = clamp01(voice_.roughness);
    strength *= 1 + 0.25f * rough * noise_.next();
    const float ring = kTwoPi * voice_.resonanceHz / kSynthSampleRate;
    const float fall = 1.f / (decay * kSynthSampleRate);
    const int n = static_cast<int>(wave_.size());
    for (int j = 0; j < length; ++j) {
      int i = at + j;
      if (i >= n) {
        if (!wrap_) break;
        i %= n;
      }
      float envelope = std::exp(-j * fall);
      float tone = std::sin(ring * j) + voice_.brightness * 0.5f * std::sin(2.7f * ring * j + 1.1f);
      hiss_ += (noise_.next() - hiss_) * kHissSmoothing;  // combustion noise, dull rather than a hiss
      float hiss = 2 * rough * hiss_ * std::exp(-j * fall * 2.5f);
      wave_[i] += strength * envelope * (tone + hiss);
    }
  }
  /// Any real in -1..1 from this writer's noise, for callers' own variation.
  float noise() { return noise_.next(); }

 private:
  // One-pole low-pass of about 2 kHz at the synth's rate.
  static constexpr float kHissSmoothing = 0.45f;

  std::vector<float>& wave_;
  const EngineVoice& voice_;
  Noise noise_;
  float hiss_ = 0;
  bool wrap_;
};

/// Engine note over `wave`, the engine turning at rpmAt(i) at sample i and
/// firing only where firingAllowed(i); `cyclesPerSampleScale` stretches the
/// speed (for loops that must hold whole cycles). Adds the fundamental too.
template <class Rpm, class Allowed>
void writeEngine(std::vector<float>& wave, const EngineVoice& voice, Rpm rpmAt, Allowed firingAllowed,
                 double cyclesPerSampleScale, bool wrap, float overrun, uint64_t seed) {
  PulseWriter pulses(wave, voice, seed, wrap);
  const int cylinders = std::max(1, voice.cylinders);
  // Loops start half a firing before the first, so their seam falls where the
  // last pulse has rung out, not on a pulse's sharp onset.
  double cycle = wrap ? -0.5 / cylinders : 0;  // two-turn cycles turned so far
  int nextFiring = 0;  // counts firings from the start
  // The fundamental follows the firing gate within a few milliseconds: it
  // starts silent so that a loop's seam (which may fall in a cut) joins.
  float body = 0;
  const float bodyFollow = 1.f - std::exp(-1.f / (0.003f * kSynthSampleRate));
  for (int i = 0; i < static_cast<int>(wave.size()); ++i) {
    float rpm = rpmAt(i);
    float firingHz = firingFrequency(rpm, cylinders);
    bool allowed = firingAllowed(i);
    body += ((allowed ? 1.f : 0.f) - body) * bodyFollow;
    while (std::floor(nextFiring / cylinders) + firingPosition(nextFiring % cylinders, voice) <= cycle) {
      if (allowed) {
        bool pop = overrun > 0 && pulses.noise() > 1 - 0.08f * overrun;
        pulses.fire(i, firingHz, pop ? 2.2f : 1.f);
      }
      ++nextFiring;
    }
    wave[i] += 0.25f * body * std::sin(static_cast<float>(kTwoPi * cycle * cylinders));
    cycle += rpm / 120.0 / kSynthSampleRate * cyclesPerSampleScale;
  }
}

}  // namespace

ClipPtr synthEngineTone(std::string name, float rpm, float seconds, const EngineVoice& voice) {
  int n = sampleCountFor(seconds);
  // Whole repeats over the clip: the pulse train then continues exactly
  // across the seam, and the pulses wrapped past the end finish it.
  double scale = wholeRepeatsScale(n, rpm, voice);
  std::vector<float> wave(n);
  writeEngine(wave, voice, [rpm](int) { return rpm; }, [](int) { return true; }, scale, true, 0,
              0x51ED + static_cast<uint64_t>(rpm));
  return toClip(std::move(name), wave);
}

ClipPtr synthEngineSweep(std::string name, float fromRpm, float toRpm, float seconds,
                         const EngineVoice& voice, float overrun) {
  int n = sampleCountFor(seconds);
  std::vector<float> wave(n);
  auto rpmAt = [&](int i) { return fromRpm + (toRpm - fromRpm) * static_cast<float>(i) / n; };
  writeEngine(wave, voice, rpmAt, [](int) { return true; }, 1.0, false, clamp01(overrun),
              0x5EE9 + static_cast<uint64_t>(fromRpm + toRpm));
  fadeEdges(wave);
  return toClip(std::move(name), wave);
}

ClipPtr synthRevLimiter(std::string name, float rpm, float cutsPerSecond, float seconds,
                        const EngineVoice& voice) {
  int cuts = std::max(1, static_cast<int>(std::lround(seconds * std::max(0.5f, cutsPerSecond))));
  int perCut = sampleCountFor(seconds / cuts);
  int n = perCut * cuts;
  // Each cut holds whole repeats, so every burst starts on the same firing.
  double scale = wholeRepeatsScale(perCut, rpm, voice);
  std::vector<float> wave(n);
  auto firing = [perCut](int i) { return i % perCut < perCut * 2 / 3; };
  writeEngine(wave, voice, [rpm](int) { return rpm; }, firing, scale, true, 0,
              0xC0DE + static_cast<uint64_t>(rpm));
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
