// The mixer's exposed "Volume" parameter, in decibels.
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rl {
namespace {

TEST(AudioMixer, VolumeInDecibelsGivesTheMasterGain) {
  struct Case {
    float decibels, gain;
  } cases[] = {
      {0, 1},             // unchanged
      {-6.0206f, 0.5f},   // half amplitude
      {-20, 0.1f},        // a tenth
      {20, 10},           // the loudest allowed
      {35, 10},           // clamped to +20 dB
      {-80, 0},           // the silent floor
      {-200, 0},          // below the floor: still silent
  };
  for (const Case& c : cases) {
    AudioMixer mixer;
    ASSERT_TRUE(mixer.setFloat("Volume", c.decibels));
    EXPECT_NEAR(mixer.masterGain(), c.gain, 1e-4f) << c.decibels << " dB";
  }
}

TEST(AudioMixer, ReadsBackTheClampedValue) {
  AudioMixer mixer;
  float v = 123;
  ASSERT_TRUE(mixer.getFloat("Volume", v));
  EXPECT_EQ(v, 0);
  mixer.setFloat("Volume", -100);
  mixer.getFloat("Volume", v);
  EXPECT_EQ(v, kSilentDecibels);
  EXPECT_TRUE(mixer.clearFloat("Volume"));
  mixer.getFloat("Volume", v);
  EXPECT_EQ(v, 0);
}

TEST(AudioMixer, UnknownParametersAreRefusedAndChangeNothing) {
  AudioMixer mixer;
  mixer.setFloat("Volume", -10);
  EXPECT_FALSE(mixer.setFloat("volume", 0)) << "names are exact";
  EXPECT_FALSE(mixer.setFloat("Music", 0));
  float v = 7;
  EXPECT_FALSE(mixer.getFloat("Music", v));
  EXPECT_EQ(v, 7);
  EXPECT_FALSE(mixer.setFloat("Volume", std::nanf("")));
  EXPECT_NEAR(mixer.masterGain(), decibelsToGain(-10), 1e-6f);
}

}  // namespace
}  // namespace rl
