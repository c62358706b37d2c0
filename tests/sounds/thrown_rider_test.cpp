// A thrown rider silences the engine on his bike until he is back on it.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "game/effects/sounds/audio_system.h"
#include "tests/crash/crash_scene.h"

namespace rl {
namespace {

// Hangs an engine with four looping sources below the bike's status, then changes the throttle and
// dislodged flags between frames and reads the sources after the next one. The sources must be
// assigned before the first frame, which is also when the engine finds the status.
TEST(ThrownRider, SilencesEveryEngineSoundUntilBackOn) {
  test::CrashScene scene;
  MotoStatus& status = scene.bike();
  GameObject& motor = scene.game.create("Motor", &status.transform());
  AudioSystem& engine = motor.addComponent<AudioSystem>();
  auto source = [&](const char* name) {
    AudioSource& s = motor.addComponent<AudioSource>();
    s.setClip(synthSilence(name, 1));
    s.setLoop(true);
    return Ref<AudioSource>(&s);
  };
  engine.acelerando = source("acelerando");
  engine.reduzindo = source("reduzindo");
  engine.parado = source("parado");
  engine.corte = source("corte");
  scene.game.frame(test::kFrame);
  EXPECT_EQ(engine.mt.get(), &status) << "found among its ancestors";

  // The flag is written directly, since this engine has no buttons wired.
  engine.isFPressed.setValue(true);
  scene.game.frame(test::kFrame);
  ASSERT_TRUE(engine.acelerando->isPlaying());

  status.dislodged.setValue(true);
  scene.game.frame(test::kFrame);
  for (const Ref<AudioSource>* s : {&engine.acelerando, &engine.reduzindo, &engine.parado, &engine.corte})
    EXPECT_FALSE((*s)->isPlaying()) << (*s)->clip()->name();
  // A second frame catches an engine that stops its sources once and then restarts them from the
  // raised flag.
  scene.game.frame(test::kFrame);
  EXPECT_FALSE(engine.acelerando->isPlaying()) << "the throttle flag is still up, but the rider is down";

  // The throttle flag is not written again, so the sound has to come back from its kept value.
  status.dislodged.setValue(false);
  scene.game.frame(test::kFrame);
  EXPECT_TRUE(engine.acelerando->isPlaying()) << "back on the bike, the engine pulls again";
}

}  // namespace
}  // namespace rl
