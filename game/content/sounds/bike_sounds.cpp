/*
 * Gives each bike built after registration its engine sounds and a scrape volume on either flank.
 * Registration adds one fitting function to the game's bike fittings; that function creates the
 * audio sources, hands them to the behaviours that drive them, and copies the bike's engine
 * figures across. The synthesised clips live in the game's context, so bikes with the same engine
 * data share them. The play screen's buttons are copied during fitting, so the screen has to be
 * built before the bikes.
 */
#include "game/content/sounds/bike_sounds.h"

#include <map>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/render/particle_effect.h"
#include "game/bike/controls/play_screen_controls.h"
#include "game/content/bikes/bike_fittings.h"
#include "game/content/sounds/engine_sound_profile.h"
#include "game/effects/sounds/audio_system.h"
#include "game/effects/sounds/collider_sound.h"
#include "game/effects/sounds/engine_revs.h"
#include "game/effects/sounds/slide_intensity.h"

namespace rl {
namespace {

using json = nlohmann::json;

// Loudness and reach of the engine: full up to kNear metres, fading with
// distance beyond, so a passing bike is heard and a far one is not.
constexpr float kNear = 3;
constexpr float kFar = 150;
constexpr float kReleasedSeconds = 1.6f;
constexpr float kRevCutsPerSecond = 9;

struct EngineClips {
  ClipPtr acelerando, reduzindo, parado, corte;
};

/// Synthesised clips, made once per engine profile and shared by every bike
/// of that model (and by every peer of one game).
struct BikeSoundClips {
  // Keyed by the text of the bike data's "engineSound" entry, not by a model name.
  std::map<std::string, EngineClips> byProfile;
  ClipPtr scrape;
  bool registered = false;
};

// The sweep starts at the reference speed of the acelerando loop and falls to the idle speed of
// the parado loop, so it bridges the two.
EngineClips synthesise(const EngineSoundProfile& p) {
  // A lopey twin only repeats every two turns: longer loops keep its seam exact.
  float loopSeconds = p.voice.unevenFiring > 0 ? 2.f : 1.f;
  return {synthEngineTone("acelerando", p.referenceRpm(), loopSeconds, p.voice),
          synthEngineSweep("reduzindo", p.referenceRpm(), p.idleRpm, kReleasedSeconds, p.voice, 0.6f),
          synthEngineTone("parado", p.idleRpm, loopSeconds, p.voice),
          synthRevLimiter("corte", p.topRpm, kRevCutsPerSecond, 1.f, p.voice)};
}

// Synthesises only on the first request for a key; bikes without an "engineSound" entry all share
// the key "{}". The returned reference stays valid when later profiles are added, because std::map
// does not move its elements on insertion.
const EngineClips& clipsFor(Game& game, const json& bikeData, const EngineSoundProfile& profile) {
  auto& cache = game.context().get<BikeSoundClips>().byProfile;
  std::string key = bikeData.value("engineSound", json::object()).dump();
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, synthesise(profile)).first;
  return it->second;
}

AudioSource& addEngineSource(GameObject& motor, ClipPtr clip, bool loop, float volume) {
  AudioSource& source = motor.addComponent<AudioSource>();
  source.setClip(std::move(clip));
  source.setLoop(loop);
  source.setVolume(volume);
  source.minDistance = kNear;
  source.maxDistance = kFar;
  return source;
}

// The first part named "engine" that has a position wins; without one the sound sits at a default
// point 0.45 above the bike's origin. A position with fewer than three numbers makes at() throw.
Vec3 enginePosition(const json& bikeData) {
  for (const json& part : bikeData.value("parts", json::array()))
    if (part.value("name", "") == "engine" && part.contains("position")) {
      const json& p = part["position"];
      return {p.at(0).get<float>(), p.at(1).get<float>(), p.at(2).get<float>()};
    }
  return {0, 0.45f, 0};
}

void fitEngine(Game& game, GameObject& bike, const json& bikeData) {
  EngineSoundProfile profile = engineSoundProfileFrom(bikeData);
  const EngineClips& clips = clipsFor(game, bikeData, profile);
  GameObject& motor = game.create("Motor", &bike.transform());
  // The sources sit on this child rather than on the bike's root, so the sound comes from where
  // the engine is.
  motor.transform().setLocalPosition(enginePosition(bikeData));

  AudioSystem& engine = bike.addComponent<AudioSystem>();
  engine.acelerando = Ref<AudioSource>(&addEngineSource(motor, clips.acelerando, true, 0.9f));
  // The only engine clip that does not loop: it is a single fall in revs, and repeating it would
  // jump back up to the reference speed.
  engine.reduzindo = Ref<AudioSource>(&addEngineSource(motor, clips.reduzindo, false, 0.75f));
  engine.parado = Ref<AudioSource>(&addEngineSource(motor, clips.parado, true, 0.5f));
  engine.corte = Ref<AudioSource>(&addEngineSource(motor, clips.corte, true, 0.9f));
  // Read once per bike; buttons published after this point do not reach a bike that is already
  // fitted.
  const PlayScreenControls& screen = game.context().get<PlayScreenControls>();
  engine.forwardBtn = screen.forward;
  engine.corteBtn = screen.corte;
  // This is the combined throttle and wheelie button, not the plain wheelie one.
  engine.wheelieBtn = screen.wheelie1;

  EngineRevs& revs = motor.addComponent<EngineRevs>();
  revs.acelerando = engine.acelerando;
  revs.reduzindo = engine.reduzindo;
  revs.idleRpm = profile.idleRpm;
  revs.shiftRpm = profile.shiftRpm;
  revs.topRpm = profile.topRpm;
  // The same speed the acelerando loop was synthesised at; change one and the other must follow.
  revs.referenceRpm = profile.referenceRpm();
  revs.gears = profile.gears;
  // From km/h to metres per second: 180 becomes 50.
  revs.topSpeed = profile.topSpeedKmh / 3.6f;
  revs.wheelRadius = bikeData.value("wheels", json::object()).value("radius", 0.3f);
}

// One scrape on each flank of the body, clear of the ground while the bike
// leans into a bend and touching it once the bike lies on its side.
void fitSideScrapes(Game& game, GameObject& bike, const json& bikeData) {
  // Missing entries fall back to a body 0.3 wide, 0.42 high and 1.0 long, centred 0.6 up. Its half
  // width is then 0.15, so the boxes are centred 0.28 to each side and, being 0.16 wide, begin
  // 0.05 outside the flank. They are 0.9 long, a little shorter than the body.
  const json body = bikeData.value("body", json::object());
  const json size = body.value("size", json::array({0.3, 0.42, 1.0}));
  const json center = body.value("center", json::array({0, 0.6, 0}));
  float halfWidth = size.at(0).get<float>() / 2;
  Vec3 box{0.16f, 0.5f, size.at(2).get<float>() * 0.9f};
  for (float side : {-1.f, 1.f})
    addGroundScrape(game, bike.transform(), side < 0 ? "RaspaEsquerda" : "RaspaDireita",
                    {side * (halfWidth + 0.13f), center.at(1).get<float>(), center.at(2).get<float>()}, box);
}

void fitBikeSounds(Game& game, GameObject& bike, const json& bikeData) {
  fitEngine(game, bike, bikeData);
  fitSideScrapes(game, bike, bikeData);
}

}  // namespace

// The flag is kept in the game's context, so repeated calls add the fitting once per game; a
// second entry would give each bike two sets of sources and scrapes.
void registerBikeSoundContent(Game& game) {
  BikeSoundClips& clips = game.context().get<BikeSoundClips>();
  if (clips.registered) return;
  clips.registered = true;
  game.context().get<BikeFittings>().fittings.push_back(fitBikeSounds);
}

GameObject& addGroundScrape(Game& game, Transform& parent, const std::string& name, Vec3 center, Vec3 size) {
  BikeSoundClips& clips = game.context().get<BikeSoundClips>();
  // Made on first use and then shared by all scrapes of this game, so this function also works
  // without the registration above.
  if (!clips.scrape) clips.scrape = synthGroundScrape("raspando");

  GameObject& object = game.create(name, &parent);
  object.transform().setLocalPosition(center);
  // Rays ignore triggers, so the wheels' ground probes and the camera never see it.
  BoxCollider& volume = object.addComponent<BoxCollider>();
  volume.setSize(size);
  // As a trigger the volume detects overlap without pushing back, so it does not prop the bike up
  // when it lies on its side.
  volume.setTrigger(true);
  AudioSource& sound = object.addComponent<AudioSource>();
  sound.setLoop(true);
  sound.setVolume(0.8f);
  sound.minDistance = kNear;
  sound.maxDistance = kFar;
  ParticleEffect& sparks = object.addComponent<ParticleEffect>();
  ColliderSound& scrape = object.addComponent<ColliderSound>();
  scrape.groundSound = clips.scrape;
  scrape.particleSystem = Ref<ParticleEffect>(&sparks);
  object.addComponent<SlideIntensity>();
  return object;
}

}  // namespace rl
