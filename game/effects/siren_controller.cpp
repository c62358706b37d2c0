/*
 * Switches one local audio source by key or by call; isSirenOn flips even when the source is
 * absent, so it follows the presses and not the sound.
 */
#include "game/effects/siren_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game.h"

namespace rl {

void SirenController::start() {
  if (AudioSource* source = sirenAudioSource.get()) source->stop();
}

void SirenController::update() {
  if (toggleKey && game().input().keyDown(*toggleKey)) ToggleSiren();
}

void SirenController::ToggleSiren() {
  AudioSource* source = sirenAudioSource.get();
  if (isSirenOn) {
    if (source) source->pause();
    isSirenOn = false;
  } else {
    if (source) source->play();
    isSirenOn = true;
  }
}

}  // namespace rl
