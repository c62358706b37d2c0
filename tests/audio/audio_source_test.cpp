// Playback state of sources on the game clock: clips that end by themselves,
// loops, pitch, pause, and what enabling and disabling do.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/clip_synth.h"
#include "engine/core/game.h"

namespace rl {
namespace {

// One simulated frame at 60 Hz. It doubles as the main part of the timing tolerances below,
// because the tests only look at the source between frames.
constexpr float kFrame = 1.f / 60;

// Each test gets its own game with one source on it. The source belongs to the game, so `game` has
// to be declared first: the reference is initialised from it.
struct SourceFixture : testing::Test {
  Game game{GameConfig{.logToFile = false}};
  AudioSource& source = game.create("Moto").addComponent<AudioSource>();

  SourceFixture() { game.frame(kFrame); }
  /// Seconds of frames until the source stops playing (capped at `limit`).
  float secondsUntilSilent(float limit = 5) {
    // Counts whole frames, so the result can overshoot the true end by up to one frame. A source
    // that is paused or already stopped gives 0 at once, and one that never ends gives about
    // `limit` instead of hanging the test.
    float t = 0;
    while (source.isPlaying() && t < limit) {
      game.frame(kFrame);
      t += kFrame;
    }
    return t;
  }
};

TEST_F(SourceFixture, ClipThatDoesNotLoopEndsAfterItsLengthOverPitch) {
  struct Case {
    float length, pitch;
  } cases[] = {
      {0.5f, 1},     // plain
      {0.5f, 2},     // twice as fast: half the time
      {1.2f, 0.5f},  // slowed down: twice the time
  };
  // The same source serves all cases, so this also shows that a finished source can take a new
  // clip and play again. The longest case lasts 1.2 / 0.5 = 2.4 s, well under the 5 s cap.
  for (const Case& c : cases) {
    source.setClip(synthSilence("corte", c.length));
    source.setPitch(c.pitch);
    source.play();
    ASSERT_TRUE(source.isPlaying());
    float expected = c.length / c.pitch;
    EXPECT_NEAR(secondsUntilSilent(), expected, kFrame + 1e-4f) << c.length << " at " << c.pitch;
    EXPECT_EQ(source.state(), AudioSource::State::Stopped);
    EXPECT_EQ(source.time(), 0);
  }
}

TEST_F(SourceFixture, LoopingClipKeepsPlayingAndWrapsItsTime) {
  source.setClip(synthSilence("parado", 0.3f));
  source.setLoop(true);
  source.play();
  game.runFor(1.0f, 0.05f);
  EXPECT_TRUE(source.isPlaying());
  // After 1.0 s, three passes of 0.3 s are complete and 0.1 s of the fourth has played.
  EXPECT_NEAR(source.time(), 0.1f, 1e-3f);
}

TEST_F(SourceFixture, SwitchingLoopOffLetsTheCurrentPassEnd) {
  source.setClip(synthSilence("parado", 0.4f));
  source.setLoop(true);
  source.play();
  game.runFor(1.0f, 0.05f);  // 0.2 s into the third pass
  source.setLoop(false);
  EXPECT_NEAR(secondsUntilSilent(), 0.2f, kFrame + 1e-4f);
}

TEST_F(SourceFixture, PauseHoldsThePositionAndUnpauseResumesIt) {
  source.setClip(synthSilence("acelerando", 1.0f));
  source.play();
  game.runFor(0.4f, 0.05f);
  source.pause();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.isPaused());
  game.runFor(3.0f, 0.05f);  // far past the clip's end: a paused clip does not run out
  EXPECT_TRUE(source.isPaused());
  EXPECT_NEAR(source.time(), 0.4f, 1e-3f);
  // Had the 3 s of pause counted, the 1 s clip would end at once here instead of playing its
  // remaining 0.6 s.
  source.unPause();
  EXPECT_NEAR(secondsUntilSilent(), 0.6f, kFrame + 1e-4f);
}

TEST_F(SourceFixture, PlayRestartsAPlayingSourceAndResumesAPausedOne) {
  source.setClip(synthSilence("sirene", 1.0f));
  source.play();
  game.runFor(0.5f, 0.05f);
  // Taken while the first run plays, so the checks below count only what follows.
  uint64_t count = source.playCount();
  source.play();
  EXPECT_EQ(source.time(), 0);
  EXPECT_EQ(source.playCount(), count + 1);

  game.runFor(0.3f, 0.05f);
  source.pause();
  source.play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.3f, 1e-3f);
  // Resuming is not a new start: the count still shows just the restart above, and the position
  // stays at 0.3 s.
  EXPECT_EQ(source.playCount(), count + 1);
}

TEST_F(SourceFixture, PlaybackFollowsRealTimeNotTheTimeScale) {
  source.setClip(synthSilence("reduzindo", 0.5f));
  // With game time frozen, a source on scaled time would never end and the wait below would run to
  // its 5 s cap.
  game.time().setTimeScale(0);
  source.play();
  EXPECT_NEAR(secondsUntilSilent(), 0.5f, kFrame + 1e-4f);
}

TEST_F(SourceFixture, PitchChangeMidwayKeepsThePositionReached) {
  source.setClip(synthSilence("acelerando", 1.0f));
  source.play();
  game.runFor(0.5f, 0.05f);
  source.setPitch(0.5f);  // the remaining half second now takes one second
  // The time already played keeps the pitch it was played at. Multiplying all elapsed time by the
  // new pitch would jump back to 0.25 s.
  EXPECT_NEAR(source.time(), 0.5f, 1e-3f);
  EXPECT_NEAR(secondsUntilSilent(), 1.0f, kFrame + 1e-4f);
}

TEST_F(SourceFixture, WithoutAClipOrWhileDisabledNothingPlays) {
  source.play();
  EXPECT_FALSE(source.isPlaying());

  source.setClip(synthSilence("clique", 1.0f));
  source.setEnabled(false);
  source.play();
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(SourceFixture, DisablingStopsAndEnablingPlaysOnAwakeSources) {
  source.setClip(synthSilence("musica", 1.0f));
  source.setLoop(true);
  source.play();
  source.setEnabled(false);
  EXPECT_FALSE(source.isPlaying());

  source.setEnabled(true);
  EXPECT_FALSE(source.isPlaying()) << "without playOnAwake enabling does not start it";
  source.setEnabled(false);
  // Set while the source is disabled, so the next enabling is what finds the flag.
  source.playOnAwake = true;
  source.setEnabled(true);
  EXPECT_TRUE(source.isPlaying());

  // Deactivating the object silences its source just as disabling the component does.
  source.gameObject().setActive(false);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(SourceFixture, ChangingTheClipStops) {
  source.setClip(synthSilence("a", 1.0f));
  source.play();
  source.setClip(synthSilence("b", 1.0f));
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(SourceFixture, VolumeAndPitchAreKeptInRange) {
  source.setVolume(1.5f);
  EXPECT_EQ(source.volume(), 1);
  source.setVolume(-1);
  EXPECT_EQ(source.volume(), 0);
  source.setPitch(-2);
  EXPECT_EQ(source.pitch(), 0);
  source.setPitch(10);
  // Pitch is held between 0 and 3, so a negative value stops at 0 and does not play backwards.
  EXPECT_EQ(source.pitch(), 3);
}

}  // namespace
}  // namespace rl
