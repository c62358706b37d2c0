/*
 * Drives the signal, hazard and brake lights from four replicated flags. A button press goes
 * through activate(), which changes the flags; update() on each copy then blinks whichever mode is
 * set, and the change handlers restart the blink or darken the lamps. The modes share one clock
 * and one Switch, so the blink timing relies on at most one of them being on.
 */
#include "game/effects/pisca_alerta_setas_system.h"

#include "engine/core/game.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "game/bike/controls/mobile_controller0.h"
#include "game/effects/lamp.h"
#include "game/effects/setas_config.h"
#include "game/rider/crash/moto_status.h"

namespace rl {

void PiscaAlertaSetasSystem::start() {
  if (isOwner()) mb = gameObject().getComponent<MobileController0>();
  mt = gameObject().getComponent<MotoStatus>();
  if (luzDeFreioIndex != -1) {
    if (Material* brake = lampMaterial(TraseiraMesh.get(), luzDeFreioIndex).get())
      brake->setColor(Material::kEmissionColor, kRedEmission);
    luzDeFreio.onValueChanged.connect([this](bool previous, bool current) { OnLuzDeFreio(previous, current); });
    // The flag may already be set when this copy starts, so its current value is shown here
    // without waiting for a change.
    EnableDisableEmission(luzDeFreio.value(), luzDeFreioIndex);
  }
  for (NetworkVariable<bool>* mode : {&piscaAlerta, &left, &right})
    mode->onValueChanged.connect([this](bool previous, bool current) { OnChangeAny(previous, current); });
}

void PiscaAlertaSetasSystem::update() {
  if (piscaAlerta.value()) blink(Side::Both);
  if (left.value()) blink(Side::Left);
  if (right.value()) blink(Side::Right);
  // Only the owner writes the brake flag, and the lamp itself is changed by OnLuzDeFreio, not
  // here.
  if (isOwner() && mb) luzDeFreio.setValue(valueOf(mb->backward) == -1);
}

void PiscaAlertaSetasSystem::ActivateSetaEsquerda() { activate(left); }
void PiscaAlertaSetasSystem::ActivateSetaDireita() { activate(right); }
void PiscaAlertaSetasSystem::ActivatePiscaAlerta() { activate(piscaAlerta); }

void PiscaAlertaSetasSystem::activate(NetworkVariable<bool>& mode) {
  if (riderIsDown()) return;
  const bool on = !mode.value();
  // Clearing the other two keeps the modes exclusive. With two flags set, update() would call
  // blink() twice a frame and the shared clock would run at double speed.
  for (NetworkVariable<bool>* other : {&piscaAlerta, &left, &right})
    if (other != &mode) other->setValue(false);
  mode.setValue(on);
  restartBlink();
  Reset();
}

void PiscaAlertaSetasSystem::OnChangeAny(bool, bool current) {
  if (current)
    restartBlink();
  else
    Reset();
}

void PiscaAlertaSetasSystem::OnLuzDeFreio(bool, bool current) { EnableDisableEmission(current, luzDeFreioIndex); }

void PiscaAlertaSetasSystem::Reset() {
  tintIcons(Side::Both, false);
  setLamps(Side::Both, false);
}

void PiscaAlertaSetasSystem::EnableDisableEmission(bool enable, int index) {
  if (index == -1) return;
  setLampLit(lampMaterial(TraseiraMesh.get(), index).get(), enable);
}

void PiscaAlertaSetasSystem::blink(Side side) {
  time += game().time().deltaTime();
  // Toggles fall on whole frames and the excess is dropped: at 0.15 s a frame and a frequency of
  // 0.4, a toggle comes every 0.45 s.
  if (time < frequency) return;
  tintIcons(side, Switch);
  setLamps(side, Switch);
  Switch = !Switch;
  time = 0;
}

void PiscaAlertaSetasSystem::setLamps(Side side, bool lit) {
  for (const Ref<SetasConfig>& assembly : setasConfig) {
    const SetasConfig* lamps = assembly.get();
    if (!lamps) continue;
    // Each test excludes only the opposite side, so Side::Both passes both of them and lights the
    // pair.
    if (side != Side::Right) setLampLit(lamps->setaEsquerda.get(), lit);
    if (side != Side::Left) setLampLit(lamps->setaDireita.get(), lit);
  }
}

void PiscaAlertaSetasSystem::tintIcons(Side side, bool lit) {
  if (!isOwner()) return;
  auto tint = [](const Ref<Image>& icon, Color color) {
    if (Image* image = icon.get()) image->color = color;
  };
  const Color signal = lit ? kSignalIconLit : kIconDark;
  if (side != Side::Right) tint(SetaEsquerda, signal);
  if (side != Side::Left) tint(SetaDireita, signal);
  if (side == Side::Both) tint(PiscaAlerta, lit ? kHazardIconLit : kIconDark);
}

void PiscaAlertaSetasSystem::restartBlink() {
  time = 0;
  Switch = true;
}

// A bike without a MotoStatus counts as having its rider up, so its signals keep working.
bool PiscaAlertaSetasSystem::riderIsDown() const { return mt && mt->dislodged.value(); }

}  // namespace rl
