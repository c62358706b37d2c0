// ObjectSound at rest and moving; ColliderSound's ground flag with one and
// with two overlapping ground volumes.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_effect.h"
#include "game/effects/sounds/collider_sound.h"
#include "game/effects/sounds/object_sound.h"
#include "game/effects/sounds/slide_intensity.h"

namespace rl {
namespace {

// Steps small worlds by hand and compares what the audio sources and sparks do with the speed or
// the contacts a test sets. The ObjectSound test gives a body a velocity and runs a whole frame.
// The ColliderSound tests call the trigger callbacks directly, so no colliders have to overlap.
// The SlideIntensity test puts the component on a child object and sets the speed on the parent's
// body.
constexpr float kFrame = 1.f / 60;

struct ObjectSoundWorld : testing::Test {
  Game game{GameConfig{.logToFile = false}};
  GameObject& crate = game.create("Caixa");
  RigidBody& body = crate.addComponent<RigidBody>();
  AudioSource& source = crate.addComponent<AudioSource>();
  ObjectSound& sound = crate.addComponent<ObjectSound>();

  void SetUp() override {
    crate.addComponent<BoxCollider>();
    // Gravity would add to the velocity during the frame and push its length off the exact
    // threshold the test needs.
    body.setUseGravity(false);
    source.setClip(synthSilence("rangido", 1));
    source.setLoop(true);
    sound.objectAudioSource = Ref<AudioSource>(&source);
    sound.objectRigidbody = Ref<RigidBody>(&body);
  }
  void moveAt(float speed) {
    body.setVelocity({speed, 0, 0});
    sound.velocityThreshold = speed;  // compared with the very length the body reports
  }
};

TEST_F(ObjectSoundWorld, PlaysAtRestAtTheThresholdAndStopsOnceMoving) {
  moveAt(0.1f);
  game.frame(kFrame);
  EXPECT_TRUE(sound.isObjectStopped) << "exactly the threshold counts as at rest";
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.volume(), sound.objectStopSoundVolume);

  // The threshold is still the 0.1 left by moveAt, so 2 is clearly moving.
  body.setVelocity({2, 0, 0});
  game.frame(kFrame);
  EXPECT_FALSE(sound.isObjectStopped);
  EXPECT_FALSE(source.isPlaying());
}

struct ScrapeWorld : testing::Test {
  Game game{GameConfig{.logToFile = false}};
  GameObject& scrapeObject = game.create("Raspa");
  AudioSource& source = scrapeObject.addComponent<AudioSource>();
  ParticleEffect& sparks = scrapeObject.addComponent<ParticleEffect>();
  ColliderSound& scrape = scrapeObject.addComponent<ColliderSound>();
  // These initialisers call ground() while the fixture is still being built, which works because
  // it uses only game, declared first.
  Collider& road = ground("Rua");
  Collider& ramp = ground("Rampa");
  Collider& wall = game.create("Parede").addComponent<BoxCollider>();

  Collider& ground(const char* name) {
    GameObject& o = game.create(name);
    o.setTag(ColliderSound::kGroundTag);
    return o.addComponent<BoxCollider>();
  }
  void SetUp() override {
    // Starts as true so the test can see the component turn it off during the first frame.
    source.playOnAwake = true;
    scrape.groundSound = synthGroundScrape("raspando");
    scrape.particleSystem = Ref<ParticleEffect>(&sparks);
    game.frame(kFrame);
  }
  bool sounding() const { return source.isPlaying() && sparks.isPlaying() && scrape.isTouchingGround; }
  // Not the negation of sounding(): all three must be off, so a half-stopped state such as sparks
  // without sound fails both.
  bool silent() const { return !source.isPlaying() && !sparks.isPlaying() && !scrape.isTouchingGround; }
};

TEST_F(ScrapeWorld, TakesItsSourceAndOnlyGroundCounts) {
  EXPECT_EQ(scrape.source.get(), &source);
  EXPECT_EQ(source.clip(), scrape.groundSound);
  EXPECT_FALSE(source.playOnAwake);
  scrape.onTriggerEnter(wall);
  EXPECT_TRUE(silent()) << "a wall is not the ground";
  scrape.onTriggerEnter(road);
  EXPECT_TRUE(sounding());
  scrape.onTriggerExit(road);
  EXPECT_TRUE(silent());
}

TEST_F(ScrapeWorld, TwoOverlappingGroundVolumesShareOneFlag) {
  scrape.onTriggerEnter(road);
  // The count shows a restart, which isPlaying() alone would hide because it stays true.
  uint64_t plays = source.playCount();
  scrape.onTriggerEnter(ramp);
  EXPECT_EQ(source.playCount(), plays) << "entering a second volume while touching does nothing";
  scrape.onTriggerExit(ramp);
  EXPECT_TRUE(silent()) << "leaving either stops it, though the road is still touched";
  scrape.onTriggerExit(road);
  EXPECT_TRUE(silent());
}

TEST_F(ScrapeWorld, SparksFlyWhileTouchingAndDieOutAfter) {
  scrape.onTriggerEnter(road);
  game.runFor(0.2f);
  EXPECT_GT(sparks.liveCount(), 3);
  scrape.onTriggerExit(road);
  // A spark born just before the exit still lives its full lifetime, so the wait is that long plus
  // a small margin.
  game.runFor(sparks.lifetime + 0.05f);
  EXPECT_EQ(sparks.liveCount(), 0);
}

TEST(SlideIntensity, AsLoudAndAsSparklingAsTheSlideIsFast) {
  Game game(GameConfig{.logToFile = false});
  GameObject& bike = game.create("Moto");
  bike.addComponent<BoxCollider>();
  RigidBody& body = bike.addComponent<RigidBody>();
  body.setUseGravity(false);
  GameObject& scrape = game.create("Raspa", &bike.transform());
  AudioSource& sound = scrape.addComponent<AudioSource>();
  ParticleEffect& sparks = scrape.addComponent<ParticleEffect>();
  SlideIntensity& slide = scrape.addComponent<SlideIntensity>();
  struct Case {
    // The expected volume grows in step with the speed and the rate with its square, both full at
    // 6: at 3 that is half of 0.8 and a quarter of 60, and 20 gives no more than 6.
    float speed, volume, rate;
  } cases[] = {{0, 0, 0}, {3, 0.4f, 15}, {6, 0.8f, 60}, {20, 0.8f, 60}};
  for (const Case& c : cases) {
    body.setVelocity({c.speed, 0, 0});
    game.frame(kFrame);
    // The frame steps the physics and may change the velocity, so it is set again and update() is
    // called directly to read exactly this speed.
    body.setVelocity({c.speed, 0, 0});
    slide.update();
    EXPECT_NEAR(sound.volume(), c.volume, 1e-3f) << c.speed << " m/s";
    EXPECT_NEAR(sparks.rate, c.rate, 1e-3f) << c.speed << " m/s";
  }
}

}  // namespace
}  // namespace rl
