#pragma once
// EngineRevs: the engine's note follows its revs, on every copy of a bike.
//
// The revs come from the rear wheel's published spin through a simple
// gearbox: `gears` equal speed bands up to `topSpeed`; within a band the
// revs climb from the band's floor (idle in first gear, shiftRpm after) to
// topRpm, so a run through the gears rises, drops at each shift and rises
// again. Revs move towards that target no faster than an engine could.
//
// `acelerando` is pitched to revs / referenceRpm (the rpm its clip was made
// at). A `reduzindo` that just started takes the pitch `acelerando` had and
// glides back to 1 over its length, so the released note falls from the
// revs the engine was at down to the idle its clip ends on.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class AudioSource;
class MotoController;

class EngineRevs : public Behaviour {
 public:
  // ---- authored -------------------------------------------------------------------------------------
  Ref<AudioSource> acelerando;
  Ref<AudioSource> reduzindo;
  float idleRpm = 1500;
  float shiftRpm = 5000;
  float topRpm = 9000;
  float referenceRpm = 5000;
  int gears = 5;
  float topSpeed = 40;      // m/s, where the last band ends
  float wheelRadius = 0.3f; // rear wheel, metres
  float riseRpmPerSecond = 9000;
  float fallRpmPerSecond = 30000;

  // ---- state ----------------------------------------------------------------------------------------
  Ref<MotoController> moto;
  float rpm = 0;

  /// Revs the gearbox puts the engine at for a wheel speed (m/s, either sign).
  float targetRpm(float wheelSpeed) const;

  void start() override;
  void update() override;

 private:
  void pitchReleasedSound();

  uint64_t releasedPlayCount_ = 0;
  float releasedStartPitch_ = 1;
};

}  // namespace rl
