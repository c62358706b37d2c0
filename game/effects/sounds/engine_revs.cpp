/*
 * Each update turns the bike's wheel spin into a target rpm, moves rpm towards it at a limited
 * rate, and sets the pitch of two sources from the result. The accelerating source is pitched
 * first, because the released one copies its pitch when it starts.
 */
#include "game/effects/sounds/engine_revs.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/math/scalar.h"
#include "game/bike/moto_controller.h"

namespace rl {

float EngineRevs::targetRpm(float wheelSpeed) const {
  int bands = std::max(1, gears);
  float band = std::max(0.1f, topSpeed) / bands;
  // A NaN or infinite speed counts as standing still, since casting it to int below would be
  // undefined.
  float speed = std::isfinite(wheelSpeed) ? std::abs(wheelSpeed) : 0.f;
  // With 5 gears to 40 m/s a band is 8 wide: 20 m/s gives gear 2, halfway through, so 5000 + 4000
  // * 0.5 = 7000 rpm. At exactly 40 the cap keeps gear 4, and within reaches 1.
  int gear = std::min(static_cast<int>(speed / band), bands - 1);
  float within = clamp01((speed - gear * band) / band);
  float floor = gear == 0 ? idleRpm : shiftRpm;
  return floor + (topRpm - floor) * within;
}

void EngineRevs::start() {
  moto = Ref<MotoController>(gameObject().getComponentInParent<MotoController>(true));
  rpm = idleRpm;
}

void EngineRevs::update() {
  const MotoController* bike = moto.get();
  float spin = bike ? bike->deltaAngularVelocity.value() : 0.f;
  float target = targetRpm(spin * wheelRadius);
  float dt = game().time().deltaTime();
  // min and max stop a long frame from overshooting the target.
  rpm = target > rpm ? std::min(target, rpm + riseRpmPerSecond * dt)
                     : std::max(target, rpm - fallRpmPerSecond * dt);
  if (AudioSource* source = acelerando.get()) source->setPitch(rpm / std::max(1.f, referenceRpm));
  pitchReleasedSound();
}

void EngineRevs::pitchReleasedSound() {
  AudioSource* released = reduzindo.get();
  if (!released || !released->isPlaying()) return;
  // A changed play count marks a new start, so the starting pitch is captured once per play, not
  // every frame.
  if (released->playCount() != releasedPlayCount_) {
    releasedPlayCount_ = released->playCount();
    const AudioSource* accelerating = acelerando.get();
    releasedStartPitch_ = accelerating ? accelerating->pitch() : 1.f;
  }
  float length = released->clip() ? released->clip()->length() : 0.f;
  // Without a clip length the glide counts as finished and the pitch is 1.
  float t = length > 0 ? clamp01(released->time() / length) : 1.f;
  released->setPitch(releasedStartPitch_ + (1 - releasedStartPitch_) * t);
}

}  // namespace rl
