#pragma once
// SlideIntensity: a ground scrape as loud, and as full of sparks, as the
// slide is fast. It sits beside a ColliderSound, which decides when the
// scrape plays (while touching the ground); this decides how much of it is
// heard: nothing from a bike or rider lying still, full from kFullSpeed up.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class AudioSource;
class ParticleEffect;
class RigidBody;

class SlideIntensity : public Behaviour {
 public:
  static constexpr float kFullSpeed = 6;  // m/s
  /// Loudness at full speed.
  float volume = 0.8f;
  /// Sparks a second at full speed.
  float sparkRate = 60;

  void start() override;
  void update() override;

 private:
  Ref<RigidBody> body_;
  Ref<AudioSource> sound_;
  Ref<ParticleEffect> sparks_;
};

}  // namespace rl
