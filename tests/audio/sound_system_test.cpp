// The sound system makes the output follow the sources, applies the mixer and
// the listener, and falls back to headless output when no device opens.
#include "engine/audio/sound_system.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/core/game.h"

namespace rl {
namespace {

using VoiceState = HeadlessAudioBackend::VoiceState;
constexpr float kFrame = 1.f / 60;

// Runs a real sound system with headless output, so tests can read back what a device would have
// been told. Members initialise in declaration order, and each one needs those above it: `output`
// is taken from `sound`, which is added to `game`. Calls on a source change its own state at once,
// but the voice catches up only in the next `game.frame`, hence the frame before each look at the
// output.
struct SoundFixture : testing::Test {
  Game game{GameConfig{.logToFile = false}};
  SoundSystem& sound =
      game.addSystem(std::make_unique<SoundSystem>(game, SoundSystem::Output::Headless));
  HeadlessAudioBackend& output = *sound.headlessBackend();
  AudioSource& engine = game.create("Motor").addComponent<AudioSource>();

  /// The only voice the output has (the test's sources play one at a time).
  const HeadlessAudioBackend::Voice* onlyVoice() {
    // Null when there are no voices or more than one, so a test should assert the result before
    // relying on it.
    return output.voiceCount() == 1 ? output.voice(1) : nullptr;
  }
};

TEST_F(SoundFixture, VoicesFollowTheSourcesStateFrameByFrame) {
  ClipPtr clip = synthEngineSweep("reduzindo", 6000, 2000, 0.5f);
  engine.setClip(clip);
  game.frame(kFrame);
  EXPECT_EQ(output.voiceCount(), 0) << "a voice is only made once a source plays";

  engine.play();
  game.frame(kFrame);
  ASSERT_NE(onlyVoice(), nullptr);
  EXPECT_EQ(onlyVoice()->state, VoiceState::Playing);
  EXPECT_EQ(onlyVoice()->clip, clip);

  engine.pause();
  game.frame(kFrame);
  EXPECT_EQ(onlyVoice()->state, VoiceState::Paused);
  engine.unPause();
  game.frame(kFrame);
  EXPECT_EQ(onlyVoice()->state, VoiceState::Playing);

  // Longer than the whole 0.5 s clip, so it runs out however much was played above. The voice
  // stays, in the Stopped state, as the source still exists and is active.
  game.runFor(0.6f);  // the clip runs out by itself
  EXPECT_FALSE(engine.isPlaying());
  EXPECT_EQ(onlyVoice()->state, VoiceState::Stopped);
}

TEST_F(SoundFixture, ARestartStartsTheVoiceAgainFromTheBeginning) {
  engine.setClip(synthSilence("corte", 1.0f));
  engine.play();
  game.runFor(0.5f);
  // The 1 s clip is only half played, so this restarts a source that is still running.
  engine.play();
  game.frame(kFrame);
  EXPECT_EQ(onlyVoice()->state, VoiceState::Playing);
  // Played between frames, so the clip's clock started with the previous frame.
  EXPECT_LE(onlyVoice()->startOffset, kFrame + 1e-6f);
}

TEST_F(SoundFixture, VoiceParametersFollowTheSourceAndItsObject) {
  engine.setClip(synthSilence("parado", 1.0f));
  engine.setLoop(true);
  engine.setVolume(0.25f);
  engine.setPitch(1.5f);
  engine.play();
  // Moved after `play` but before the frame, which shows that the voice takes the position current
  // at the frame.
  engine.transform().setPosition({3, 1, -7});
  game.frame(kFrame);
  const VoiceParams& p = onlyVoice()->params;
  EXPECT_EQ(p.gain, 0.25f);
  EXPECT_EQ(p.pitch, 1.5f);
  EXPECT_TRUE(p.loop);
  EXPECT_EQ(p.position, Vec3(3, 1, -7));

  // The voice is already playing, so this checks that parameters are sent again on later frames
  // and not just at the start.
  engine.transform().setPosition({0, 0, 10});
  game.frame(kFrame);
  EXPECT_EQ(onlyVoice()->params.position, Vec3(0, 0, 10));
}

TEST_F(SoundFixture, DestroyedOrDeactivatedSourcesLoseTheirVoice) {
  engine.setClip(synthSilence("motor", 2.0f));
  engine.play();
  game.frame(kFrame);
  ASSERT_EQ(output.voiceCount(), 1);
  // Unlike a clip that runs out, which leaves a stopped voice behind, deactivation removes the
  // voice altogether.
  engine.gameObject().setActive(false);
  game.frame(kFrame);
  EXPECT_EQ(output.voiceCount(), 0);

  AudioSource& other = game.create("Sirene").addComponent<AudioSource>();
  other.setClip(synthSiren("sirene"));
  // Looping keeps the clip from ending, so the voice can only vanish because its object was
  // destroyed.
  other.setLoop(true);
  other.play();
  game.frame(kFrame);
  ASSERT_EQ(output.playingCount(), 1);
  game.destroy(other.gameObject());
  // Two frames are run, so the test does not require the voice to be gone after the first.
  game.frame(kFrame);
  game.frame(kFrame);
  EXPECT_EQ(output.voiceCount(), 0);
}

TEST_F(SoundFixture, MixerVolumeAndListenerReachTheOutput) {
  sound.mixer().setFloat("Volume", -20);
  EXPECT_EQ(&sound.mixer(), &game.context().get<AudioMixer>()) << "one mixer per game";
  Vec3 cameraAt{1, 2, 3};
  // The callback is asked again for later frames and captures `cameraAt` by reference, so
  // assigning to that variable is enough to move the listener. The variable must outlive every
  // frame that runs with this callback.
  sound.setListenerSource([&] { return ListenerPose{cameraAt, Quat::identity()}; });
  game.frame(kFrame);
  // -20 dB is a gain of 10^(-20/20) = 0.1.
  EXPECT_NEAR(output.masterGain(), 0.1f, 1e-5f);
  EXPECT_EQ(output.listener().position, cameraAt);

  cameraAt = {5, 5, 5};
  game.context().get<AudioMixer>().setFloat("Volume", kSilentDecibels);
  game.frame(kFrame);
  EXPECT_EQ(output.listener().position, cameraAt);
  EXPECT_EQ(output.masterGain(), 0);
}

TEST(SoundSystemDevice, MissingDeviceFallsBackToHeadlessWithOneLogLine) {
  Game game{GameConfig{.logToFile = false}};
  // Capture has to be on before the sound system is added, because the fallback is logged during
  // that step.
  game.log().setCapture(true);
  // Stands in for opening a device: failure is a null backend, with the reason left in `error`.
  auto noDevice = [](std::string& error) -> std::unique_ptr<AudioBackend> {
    error = "no audio output device could be opened";
    return nullptr;
  };
  SoundSystem& sound = game.addSystem(std::make_unique<SoundSystem>(game, noDevice));
  EXPECT_TRUE(sound.headless());
  ASSERT_EQ(game.log().captured().size(), 1u);
  EXPECT_NE(game.log().captured()[0].find("headless"), std::string::npos);

  // The game goes on: sources still play and end on the game clock.
  AudioSource& s = game.create("Clique").addComponent<AudioSource>();
  s.setClip(synthClick("clique"));
  s.play();
  game.frame(kFrame);
  EXPECT_EQ(sound.headlessBackend()->playingCount(), 1);
  // Twice the click's 0.05 s length, so it has ended by then.
  game.runFor(0.1f);
  EXPECT_EQ(sound.headlessBackend()->playingCount(), 0);
  // Still one line after many frames: the fallback is reported once, not per frame.
  EXPECT_EQ(game.log().captured().size(), 1u);
}

TEST(SoundSystemDevice, SourcesPlayTheSameWithoutAnySoundSystem) {
  Game game{GameConfig{.logToFile = false}};
  AudioSource& s = game.create("Motor").addComponent<AudioSource>();
  s.setClip(synthSilence("reduzindo", 0.25f));
  s.play();
  // 0.2 s of the 0.25 s clip leaves it playing, and the next 0.1 s carries it past the end. The
  // source keeps its own time, with no sound system to drive it.
  game.runFor(0.2f);
  EXPECT_TRUE(s.isPlaying());
  game.runFor(0.1f);
  EXPECT_FALSE(s.isPlaying());
}

}  // namespace
}  // namespace rl
