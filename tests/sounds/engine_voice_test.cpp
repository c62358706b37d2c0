// Each bike model's engine: its authored profile, the revs its gearbox gives,
// and loops that never click at the seam.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "game/content/content_path.h"
#include "game/content/sounds/engine_sound_profile.h"
#include "game/effects/sounds/engine_revs.h"

namespace rl {
namespace {

nlohmann::json bikeFile(int id) {
  std::ifstream in(contentPath("bikes/bike" + std::to_string(id) + ".json"));
  return nlohmann::json::parse(in);
}

TEST(EngineSoundProfile, BrokenValuesGiveAnEngineAllTheSame) {
  struct Case {
    const char* what;
    const char* json;
    float idle, top;
    int cylinders;
  } cases[] = {
      {"no block", R"({})", 1500, 9000, 2},
      {"not an object", R"({"engineSound": 5})", 1500, 9000, 2},
      {"strings", R"({"engineSound": {"idleRpm": "x", "cylinders": "four"}})", 1500, 9000, 2},
      {"out of range", R"({"engineSound": {"idleRpm": -5, "topRpm": 1e9, "cylinders": 99}})", 300, 20000, 8},
      {"top below idle", R"({"engineSound": {"idleRpm": 3000, "topRpm": 100, "shiftRpm": 50}})", 3000, 3500, 2},
  };
  for (const Case& c : cases) {
    EngineSoundProfile p = engineSoundProfileFrom(nlohmann::json::parse(c.json));
    EXPECT_FLOAT_EQ(p.idleRpm, c.idle) << c.what;
    EXPECT_FLOAT_EQ(p.topRpm, c.top) << c.what;
    EXPECT_EQ(p.voice.cylinders, c.cylinders) << c.what;
    EXPECT_LE(p.shiftRpm, p.topRpm) << c.what;
    EXPECT_GE(p.shiftRpm, p.idleRpm) << c.what;
  }
}

TEST(EngineSoundProfile, EveryBikeSoundsLikeItself) {
  // Street moped, sport bike and three-wheeler: different firing, pitch and reach.
  EngineSoundProfile moped = engineSoundProfileFrom(bikeFile(0));
  EngineSoundProfile sport = engineSoundProfileFrom(bikeFile(1));
  EngineSoundProfile trike = engineSoundProfileFrom(bikeFile(2));
  EXPECT_GT(sport.voice.cylinders, moped.voice.cylinders);
  EXPECT_GT(moped.voice.cylinders, trike.voice.cylinders);
  EXPECT_GT(sport.topRpm, moped.topRpm);
  EXPECT_GT(moped.voice.resonanceHz, trike.voice.resonanceHz);
  EXPECT_EQ(moped.gears, bikeFile(0)["engine"]["numOfGears"].get<int>());
}

TEST(EngineRevs, TheGearboxClimbsDropsAndTops) {
  EngineRevs revs;
  revs.idleRpm = 1000;
  revs.shiftRpm = 6000;
  revs.topRpm = 10000;
  revs.gears = 4;
  revs.topSpeed = 40;  // 10 m/s a gear
  struct Case {
    float speed, rpm;
  } cases[] = {
      {0, 1000},        // standing: idle
      {-5, 5500},       // rolling back revs like rolling forward
      {9.99f, 9991},    // top of first gear
      {10, 6000},       // just shifted: the drop
      {35, 8000},       // halfway through the last gear
      {80, 10000},      // past the top speed the revs stay at the top
      {NAN, 1000},      // a wheel spin that is not a number idles
  };
  for (const Case& c : cases) EXPECT_NEAR(revs.targetRpm(c.speed), c.rpm, 1) << c.speed;
}

TEST(EngineVoice, EveryBikesLoopsJoinWithoutAJump) {
  for (int id : {0, 1, 2}) {
    EngineSoundProfile p = engineSoundProfileFrom(bikeFile(id));
    for (ClipPtr clip : {synthEngineTone("parado", p.idleRpm, 1, p.voice),
                         synthEngineTone("acelerando", p.referenceRpm(), 1, p.voice),
                         synthRevLimiter("corte", p.topRpm, 9, 1, p.voice)}) {
      const auto& s = clip->samples();
      int seam = std::abs(s.front() - s.back());
      int typical = 0;
      for (size_t i = 1; i < s.size(); ++i) typical += std::abs(s[i] - s[i - 1]);
      typical /= static_cast<int>(s.size());
      // The seam is no bigger a step than the clip takes anywhere on average, times a margin.
      EXPECT_LE(seam, 4 * typical + 64) << "bike " << id << " " << clip->name();
    }
  }
}

}  // namespace
}  // namespace rl
