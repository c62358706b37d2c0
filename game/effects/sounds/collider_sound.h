#pragma once
// ColliderSound: a scrape and a shower of sparks while its trigger volume
// touches the ground (objects tagged "Ground") — a bike sliding on its side,
// a thrown rider skidding along the road.
//
// The sound plays from the AudioSource on this component's own object, which
// it takes on its first frame. Touching is one flag, not a count: with two
// overlapping ground volumes, leaving either one stops the sound and sparks
// even while the other is still touched, and entering a second while the
// first is touched does nothing.
#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class AudioSource;
class ParticleEffect;

class ColliderSound : public Behaviour {
 public:
  static constexpr const char* kGroundTag = "Ground";

  // ---- authored -------------------------------------------------------------------------------------
  ClipPtr groundSound;
  Ref<ParticleEffect> particleSystem;

  // ---- state ----------------------------------------------------------------------------------------
  Ref<AudioSource> source;
  bool isTouchingGround = false;

  void start() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

}  // namespace rl
