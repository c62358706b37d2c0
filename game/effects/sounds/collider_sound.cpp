/*
 * Trigger events from ground-tagged colliders start and stop one sound and one particle effect.
 * The handlers share isTouchingGround, which flips even when the source or the particles are
 * missing, so enter and exit stay paired.
 */
#include "game/effects/sounds/collider_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_effect.h"

namespace rl {

void ColliderSound::start() {
  // Taken once, here; until then the Ref is empty and a contact only drives the flag and the
  // sparks.
  source = Ref<AudioSource>(gameObject().getComponent<AudioSource>());
  if (AudioSource* s = source.get()) {
    s->setClip(groundSound);
    s->playOnAwake = false;
  }
}

void ColliderSound::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag(kGroundTag) || isTouchingGround) return;
  if (AudioSource* s = source.get()) s->play();
  isTouchingGround = true;
  if (ParticleEffect* sparks = particleSystem.get()) sparks->play();
}

void ColliderSound::onTriggerExit(Collider& other) {
  if (!other.gameObject().compareTag(kGroundTag) || !isTouchingGround) return;
  if (AudioSource* s = source.get()) s->stop();
  isTouchingGround = false;
  if (ParticleEffect* sparks = particleSystem.get()) sparks->stop();
}

}  // namespace rl
