#pragma once
// How one bike model's engine sounds, read from the "engineSound" block of its
// data file:
//
//   "engineSound": {"cylinders": 4, "unevenFiring": 0, "resonanceHz": 520,
//                   "brightness": 0.7, "roughness": 0.25, "idleRpm": 1300,
//                   "shiftRpm": 8500, "topRpm": 13000, "topSpeedKmh": 195}
//
// Every field is optional and checked: a value that is missing, not a
// number, or out of its range gives the default or the nearest bound, so a
// broken file still gives an engine that sounds like one.
#include <nlohmann/json.hpp>

#include "engine/audio/clip_synth.h"

namespace rl {

struct EngineSoundProfile {
  EngineVoice voice;
  float idleRpm = 1500;
  float shiftRpm = 5000;
  float topRpm = 9000;
  float topSpeedKmh = 140;
  int gears = 5;

  /// The rpm the accelerating clip is made at (between shift and top, where
  /// the revs spend most of a ride), so pitching it stays close to 1.
  float referenceRpm() const { return 0.5f * (shiftRpm + topRpm); }
};

/// The profile of a bike data file: its "engineSound" block, with the gear
/// count from "engine"."numOfGears".
EngineSoundProfile engineSoundProfileFrom(const nlohmann::json& bikeData);

}  // namespace rl
