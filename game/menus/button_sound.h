#pragma once
// ButtonSound: a click when a button is pressed and another when it is let
// go; starting one stops the other, so they never overlap.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class AudioSource;

class ButtonSound : public Behaviour {
 public:
  Ref<AudioSource> buttonPressSound;
  Ref<AudioSource> buttonReleaseSound;
  Ref<AudioSource> currentlyPlayingSound;

  void PlayButtonPressSound() { play(buttonPressSound); }
  void PlayButtonReleaseSound() { play(buttonReleaseSound); }

 private:
  void play(const Ref<AudioSource>& sound);
};

}  // namespace rl
