// What engine sounds cost: mixing the voices of N bikes' engines in software
// (the work a sound device's mixer does, here on our own core), and the
// per-frame work of the sound behaviours on each bike.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/audio/software_mixer.h"
#include "engine/audio/sound_system.h"
#include "engine/core/game.h"
#include "game/effects/sounds/audio_system.h"
#include "game/effects/sounds/engine_revs.h"

namespace rl {
namespace {

constexpr double kFrameSeconds = 1.0 / 60;

/// N looping engine notes around the listener, each at its own pitch, mixed
/// one frame of audio per iteration. The rate counters are audio seconds
/// mixed per wall second, and voices mixed per second of audio.
void MixEngineVoices(benchmark::State& state) {
  const int bikes = static_cast<int>(state.range(0));
  ClipPtr note = synthEngineTone("acelerando", 7000, 1, EngineVoice{.cylinders = 4});
  HeadlessAudioBackend voices;
  for (int i = 0; i < bikes; ++i) {
    VoiceParams p;
    p.loop = true;
    p.pitch = 0.7f + 0.05f * static_cast<float>(i % 14);
    p.position = {static_cast<float>(i % 4) * 12 - 18, 0, static_cast<float>(i / 4) * 15};
    p.minDistance = 3;
    p.maxDistance = 150;
    voices.play(voices.createVoice(), note, 0, p);
  }
  SoftwareMixer mixer;
  std::vector<float> out;
  for (auto _ : state) {
    out.clear();
    mixer.mix(voices, kFrameSeconds, out);
    benchmark::DoNotOptimize(out.data());
  }
  double audioSeconds = state.iterations() * kFrameSeconds;
  state.counters["audio_s"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
  state.counters["voices_per_audio_s"] =
      static_cast<double>(mixer.voiceFramesMixed()) / mixer.sampleRate() / audioSeconds;
}
BENCHMARK(MixEngineVoices)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

/// One bike's engine as the game builds it, minus the bike: the sound
/// behaviours with their four sources, accelerating.
void addEngine(Game& game, ClipPtr pulling, ClipPtr idle, int i) {
  GameObject& bike = game.create("bike");
  bike.transform().setPosition({static_cast<float>(i) * 3, 0, 0});
  AudioSystem& engine = bike.addComponent<AudioSystem>();
  GameObject& motor = game.create("Motor", &bike.transform());
  auto source = [&](ClipPtr clip) {
    AudioSource& s = motor.addComponent<AudioSource>();
    s.setClip(clip);
    s.setLoop(true);
    return Ref<AudioSource>(&s);
  };
  engine.acelerando = source(pulling);
  engine.reduzindo = source(idle);
  engine.parado = source(idle);
  engine.corte = source(pulling);
  EngineRevs& revs = motor.addComponent<EngineRevs>();
  revs.acelerando = engine.acelerando;
  revs.reduzindo = engine.reduzindo;
  engine.isFPressed.setValue(true);
}

/// A frame of N bikes' engine behaviours and the sound system that makes the
/// output follow them; the time per iteration divided by N is the cost per
/// bike and frame.
void EngineSoundFrame(benchmark::State& state) {
  const int bikes = static_cast<int>(state.range(0));
  Game game(GameConfig{.logToFile = false});
  game.addSystem(std::make_unique<SoundSystem>(game, SoundSystem::Output::Headless));
  ClipPtr pulling = synthEngineTone("acelerando", 7000, 1);
  ClipPtr idle = synthEngineTone("parado", 1500, 1);
  for (int i = 0; i < bikes; ++i) addEngine(game, pulling, idle, i);
  game.frame(kFrameSeconds);
  for (auto _ : state) game.frame(kFrameSeconds);
  state.counters["s_per_bike_frame"] = benchmark::Counter(static_cast<double>(bikes) * state.iterations(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(EngineSoundFrame)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rl
