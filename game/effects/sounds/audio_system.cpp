/*
 * Turns drive buttons into three flags and the flags into four engine sounds. update() publishes
 * first, then follows throttle, rev cut and idle in that order, each comparing a flag with what is
 * playing so that a sound is started once and not every frame. While the rider is thrown, the
 * sources are stopped and the follow steps are skipped.
 */
#include "game/effects/sounds/audio_system.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "game/bike/controls/mobile_button_handler.h"
#include "game/bike/local_player.h"
#include "game/rider/crash/moto_status.h"

namespace rl {
namespace {

bool playing(const Ref<AudioSource>& s) { return s && s->isPlaying(); }
void play(const Ref<AudioSource>& s) {
  if (AudioSource* source = s.get()) source->play();
}
void stop(const Ref<AudioSource>& s) {
  if (AudioSource* source = s.get()) source->stop();
}

}  // namespace

void AudioSystem::start() { mt = Ref<MotoStatus>(gameObject().getComponentInParent<MotoStatus>(true)); }

void AudioSystem::update() {
  // A bot's bike, owned here too, must not rev with the player's buttons.
  if (ridesForLocalPlayer(*this) && forwardBtn && corteBtn && wheelieBtn) publishFlags();
  if (const MotoStatus* status = mt.get(); status && status->dislodged.value()) {
    stop(acelerando);
    stop(parado);
    stop(reduzindo);
    stop(corte);
    return;
  }
  followThrottle();
  followRevCut();
  followIdle();
}

// An unchanged write sends nothing, so each flag goes out only when it changes.
void AudioSystem::publishFlags() {
  isFPressed.setValue(valueOf(forwardBtn) == 1 || valueOf(wheelieBtn) == 1);
  isCPressed.setValue(valueOf(corteBtn) == 1);
  // Looks at the sounds left playing by the previous frame, as the follow steps run later. On a
  // throttle press the idle sound therefore overlaps acelerando briefly before it stops.
  temp.setValue(!anyEngineSoundBesidesIdle());
}

bool AudioSystem::anyEngineSoundBesidesIdle() const {
  return playing(corte) || playing(acelerando) || playing(reduzindo);
}

void AudioSystem::followThrottle() {
  // Without the rev cut test, a held throttle would start acelerando again over corte on the next
  // frame.
  if (isFPressed.value() && !playing(acelerando) && !isCPressed.value()) {
    stop(reduzindo);
    play(acelerando);
  } else if (!isFPressed.value() && playing(acelerando)) {
    play(reduzindo);
    stop(acelerando);
  }
}

void AudioSystem::followRevCut() {
  if (isCPressed.value() && !playing(corte)) {
    play(corte);
    stop(acelerando);
    stop(reduzindo);
    stop(parado);
  } else if (!isCPressed.value() && playing(corte)) {
    // followThrottle has already run this frame, so a throttle still held is resumed here to leave
    // no gap after the cut.
    if (isFPressed.value()) play(acelerando);
    stop(corte);
  }
}

void AudioSystem::followIdle() {
  if (temp.value() && !playing(parado))
    play(parado);
  else if (!temp.value() && playing(parado))
    stop(parado);
}

}  // namespace rl
