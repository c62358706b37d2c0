/*
 * Runs the siren from the single flag sirenActive. StartStopSiren only flips that flag; the change
 * handler starts or silences the sound and darkens the lamps, and update() swaps the lamps while
 * the flag is on. Lamps therefore stay dark for the first swapSeconds after a start.
 */
#include "game/effects/siren_system.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/render/mesh_renderer.h"
#include "game/effects/lamp.h"

namespace rl {

void SirenSystem::start() {
  for (int slot : {siren1Index, siren2Index})
    if (Material* lamp = lampMaterial(sirenMesh.get(), slot).get()) lamp->setColor(Material::kEmissionColor, kRedEmission);
  reset();
  sirenActive.onValueChanged.connect([this](bool, bool current) { onSirenActive(current); });
  if (sirenActive.value()) onSirenActive(true);
}

void SirenSystem::update() {
  if (!sirenActive.value()) return;
  time_ += game().time().deltaTime();
  if (time_ < swapSeconds) return;
  // The value before the flip picks the lamp: false lights the first and leaves true for the next
  // swap, which lights the second.
  const bool second = selectedSiren;
  selectedSiren = !selectedSiren;
  lightLamps(!second, second);
  time_ = 0;
}

void SirenSystem::StartStopSiren() { sirenActive.setValue(!sirenActive.value()); }

void SirenSystem::onSirenActive(bool current) {
  if (current) {
    playRandomSound();
  } else {
    stopSounds();
    reset();
  }
}

void SirenSystem::playRandomSound() {
  if (sirenSounds.empty()) return;
  const int pick = game().random().range(0, static_cast<int>(sirenSounds.size()));
  if (AudioSource* sound = sirenSounds[static_cast<size_t>(pick)].get()) sound->play();
}

void SirenSystem::stopSounds() {
  // The random pick is not remembered, so every source is stopped.
  for (const Ref<AudioSource>& sound : sirenSounds)
    if (AudioSource* s = sound.get()) s->stop();
}

void SirenSystem::reset() {
  lightLamps(false, false);
  time_ = 0;
}

void SirenSystem::lightLamps(bool first, bool second) {
  setLampLit(lampMaterial(sirenMesh.get(), siren1Index).get(), first);
  setLampLit(lampMaterial(sirenMesh.get(), siren2Index).get(), second);
}

}  // namespace rl
