/*
 * Compares the body's speed with a threshold every update and acts only when it crosses, using
 * isObjectStopped to remember the side it was on.
 */
#include "game/effects/sounds/object_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/rigid_body.h"

namespace rl {

void ObjectSound::update() {
  const RigidBody* body = objectRigidbody.get();
  if (!body) return;
  float speed = body->velocity().length();
  // The flag starts false, so a body already at rest plays the sound on the first update.
  if (speed <= velocityThreshold && !isObjectStopped)
    PlayObjectStopSound();
  else if (speed > velocityThreshold && isObjectStopped)
    StopObjectStopSound();
}

void ObjectSound::PlayObjectStopSound() {
  isObjectStopped = true;
  if (AudioSource* source = objectAudioSource.get()) {
    // Applied at each start, so a changed objectStopSoundVolume is heard from the next stop on.
    source->setVolume(objectStopSoundVolume);
    source->play();
  }
}

void ObjectSound::StopObjectStopSound() {
  isObjectStopped = false;
  if (AudioSource* source = objectAudioSource.get()) source->stop();
}

}  // namespace rl
