// The software mixer hears what a device would (pitch, loops, distance,
// panning, the master gain), never clicks, and stays in step with the clock.
#include "engine/audio/software_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/clip_synth.h"

namespace rl {
namespace {

constexpr int kRate = 8000;

/// A backend with one voice playing `clip`.
struct OneVoice {
  HeadlessAudioBackend voices;
  VoiceId id = voices.createVoice();
  SoftwareMixer mixer{kRate};

  void play(ClipPtr clip, VoiceParams params = {}) { voices.play(id, clip, 0, params); }
  std::vector<float> mix(double seconds) {
    std::vector<float> out;
    mixer.mix(voices, seconds, out);
    return out;
  }
};

ClipPtr constant(float level, float seconds, int rate = kRate) {
  return std::make_shared<const AudioClip>(
      "dc", rate, std::vector<int16_t>(static_cast<size_t>(seconds * rate), static_cast<int16_t>(level * 32767)));
}

float peakOf(const std::vector<float>& s, int channel) {
  float m = 0;
  for (size_t i = channel; i < s.size(); i += 2) m = std::max(m, std::abs(s[i]));
  return m;
}

float largestStep(const std::vector<float>& s) {
  float m = 0;
  for (size_t i = 2; i < s.size(); ++i) m = std::max(m, std::abs(s[i] - s[i - 2]));
  return m;
}

VoiceParams flat(float gain = 1) {
  VoiceParams p;
  p.spatial = false;
  p.gain = gain;
  return p;
}

TEST(SoftwareMixer, FramesFollowTheClockWhateverTheBlockSizes) {
  OneVoice v;
  v.play(constant(0.5f, 1), flat());
  std::vector<float> out;
  for (double block : {1.0 / 60, 1.0 / 33, 0.0, -1.0, 0.1234, 1.0 / 144}) v.mixer.mix(v.voices, block, out);
  double seconds = 1.0 / 60 + 1.0 / 33 + 0.1234 + 1.0 / 144;
  EXPECT_EQ(out.size(), 2 * static_cast<size_t>(std::llround(seconds * kRate)));
}

TEST(SoftwareMixer, GainFallsWithDistanceAndPansTowardsTheSource) {
  struct Case {
    const char* what;
    Vec3 position;
    float left, right;  // expected steady levels of a full-scale constant clip
  } cases[] = {
      // Inside the reference distance: full loudness, centred (equal power).
      {"ahead, near", {0, 0, 1}, 0.7071f, 0.7071f},
      // Four reference distances ahead: a quarter of the loudness.
      {"ahead, far", {0, 0, 8}, 0.1768f, 0.1768f},
      // Straight to the right: all of it in the right speaker.
      {"right", {2, 0, 0}, 0.f, 1.f},
      {"left", {-2, 0, 0}, 1.f, 0.f},
      // Past the maximum distance the fading stops.
      {"beyond max", {0, 0, 500}, 0.0354f, 0.0354f},
  };
  for (const Case& c : cases) {
    OneVoice v;
    VoiceParams p;
    p.position = c.position;
    p.minDistance = 2;
    p.maxDistance = 40;
    p.loop = true;
    v.play(constant(1, 0.5f), p);
    std::vector<float> out = v.mix(0.2);
    // After the start's fade-in the level holds.
    EXPECT_NEAR(out[out.size() - 2], c.left, 0.01f) << c.what;
    EXPECT_NEAR(out[out.size() - 1], c.right, 0.01f) << c.what;
  }
}

TEST(SoftwareMixer, MasterGainAndVoiceGainMultiply) {
  OneVoice v;
  v.voices.setListener({}, 0.5f);
  VoiceParams p = flat(0.5f);
  p.loop = true;
  v.play(constant(1, 0.5f), p);
  std::vector<float> out = v.mix(0.1);
  EXPECT_NEAR(out.back(), 0.25f * 0.7071f, 0.01f);
}

TEST(SoftwareMixer, PitchChangesHowFastTheClipIsRead) {
  // A one-shot of 0.1 s at pitch 2 is over after 0.05 s.
  OneVoice v;
  VoiceParams p = flat();
  p.pitch = 2;
  v.play(constant(1, 0.1f), p);
  std::vector<float> out = v.mix(0.1);
  EXPECT_GT(std::abs(out[2 * static_cast<int>(0.04 * kRate)]), 0.5f);
  EXPECT_EQ(out[2 * static_cast<int>(0.06 * kRate)], 0.f);
  EXPECT_EQ(v.mixer.voiceFramesMixed(), static_cast<uint64_t>(0.05 * kRate));
}

TEST(SoftwareMixer, LoopsWrapAndAOneShotEndsAtItsLength) {
  OneVoice looped;
  VoiceParams p = flat();
  p.loop = true;
  looped.play(synthTone("bip", 400, 0.05f, 1), p);
  EXPECT_GT(peakOf(looped.mix(0.3), 0), 0.6f) << "still sounding six loops later";

  OneVoice once;
  once.play(synthTone("bip", 400, 0.05f, 1), flat());
  std::vector<float> out = once.mix(0.3);
  std::vector<float> tail(out.begin() + 2 * static_cast<int>(0.06 * kRate), out.end());
  EXPECT_EQ(peakOf(tail, 0), 0.f);
}

TEST(SoftwareMixer, StartsStopsAndPausesNeverClick) {
  // A full-scale constant is the worst case: a hard start or stop would jump
  // from 0 to 0.7 in one sample.
  OneVoice v;
  VoiceParams p = flat();
  p.loop = true;
  v.play(constant(1, 1), p);
  std::vector<float> out = v.mix(0.05);
  v.voices.pause(v.id);
  v.mixer.mix(v.voices, 0.05, out);
  v.voices.resume(v.id);
  v.mixer.mix(v.voices, 0.05, out);
  VoiceParams quieter = flat(0.1f);
  quieter.loop = true;
  v.voices.update(v.id, quieter);  // a sudden volume change is ramped too
  v.mixer.mix(v.voices, 0.05, out);
  v.voices.stop(v.id);
  v.mixer.mix(v.voices, 0.05, out);
  v.voices.destroyVoice(v.id);
  v.mixer.mix(v.voices, 0.05, out);
  float ramp = 0.7071f / (SoftwareMixer::kDeclickSeconds * kRate);
  EXPECT_LE(largestStep(out), ramp * 1.01f);
  EXPECT_EQ(out.back(), 0.f);
}

}  // namespace
}  // namespace rl
