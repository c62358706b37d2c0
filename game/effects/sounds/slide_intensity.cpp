/*
 * Scales the volume and spark rate of components on its own object by the speed of a rigid body
 * found through its parents, and never starts or stops either.
 */
#include "game/effects/sounds/slide_intensity.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/math/scalar.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_effect.h"

namespace rl {

void SlideIntensity::start() {
  body_ = Ref<RigidBody>(gameObject().getComponentInParent<RigidBody>(true));
  sound_ = Ref<AudioSource>(gameObject().getComponent<AudioSource>());
  sparks_ = Ref<ParticleEffect>(gameObject().getComponent<ParticleEffect>());
}

void SlideIntensity::update() {
  const RigidBody* body = body_.get();
  const float share = body ? clamp01(body->velocity().length() / kFullSpeed) : 0.f;
  if (AudioSource* s = sound_.get()) s->setVolume(volume * share);
  // Squaring thins sparks faster than sound: at 3 m/s share is 0.5, giving volume 0.4 but 15
  // sparks a second.
  if (ParticleEffect* p = sparks_.get()) p->rate = sparkRate * share * share;
}

}  // namespace rl
