/*
 * Pointer events only set a flag; each update then compares it with the source's state and starts
 * or stops the sound. Without a source nothing happens.
 */
#include "game/bike/controls/sound_and_disable_script_button.h"

#include "engine/core/object.h"

namespace rl {

void SoundAndDisableScriptButton::awake() {
  if (UiElement* widget = gameObject().getComponent<UiElement>())
    pointer_.listen(*widget, [this] { OnPointerDown(); }, [this] { OnPointerUp(); });
}

void SoundAndDisableScriptButton::update() {
  AudioSource* source = audioSource.get();
  if (!source) return;
  if (isPressed && !source->isPlaying()) {
    source->setClip(audioClip);
    source->play();
  } else if (!isPressed && source->isPlaying()) {
    source->stop();
  }
}

}  // namespace rl
