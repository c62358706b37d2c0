#pragma once
// ObjectSound: plays a sound while a rigid body is (nearly) at rest — the
// tick of a cooling engine, a creak — and stops it once the body moves.
// A speed of exactly `velocityThreshold` counts as at rest.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class AudioSource;
class RigidBody;

class ObjectSound : public Behaviour {
 public:
  // ---- authored -------------------------------------------------------------------------------------
  Ref<AudioSource> objectAudioSource;
  Ref<RigidBody> objectRigidbody;
  float velocityThreshold = 0.1f;
  float objectStopSoundVolume = 0.5f;

  // ---- state ----------------------------------------------------------------------------------------
  bool isObjectStopped = false;

  void update() override;

 private:
  void PlayObjectStopSound();
  void StopObjectStopSound();
};

}  // namespace rl
