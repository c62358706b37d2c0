/*
 * Remembers the last source started, so the next play can stop it first, even when it is the same
 * one.
 */
#include "game/menus/button_sound.h"

#include "engine/audio/audio_source.h"

namespace rl {

void ButtonSound::play(const Ref<AudioSource>& sound) {
  if (AudioSource* current = currentlyPlayingSound.get()) current->stop();
  if (AudioSource* s = sound.get()) s->play();
  currentlyPlayingSound = sound;
}

}  // namespace rl
