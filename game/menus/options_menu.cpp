/*
 * Forwards menu controls to the systems they change. Volume and quality go to objects in the
 * game's context, while the other handlers look up the local bike or the main light at the moment
 * of the call and do nothing when there is none.
 */
#include "game/menus/options_menu.h"

#include "engine/audio/audio_mixer.h"
#include "engine/core/game.h"
#include "engine/render/light.h"
#include "engine/render/quality.h"
#include "game/bike/controls/mobile_controller0.h"
#include "game/bike/moto_controller.h"
#include "game/session/player_spawner.h"

namespace rl {

void OptionsMenu::SetVolume(float decibels) { game().context().get<AudioMixer>().setFloat("Volume", decibels); }

void OptionsMenu::high() { game().context().get<QualitySettings>().setLevel(0); }
void OptionsMenu::Med() { game().context().get<QualitySettings>().setLevel(1); }
void OptionsMenu::low() { game().context().get<QualitySettings>().setLevel(2); }

void OptionsMenu::SetMode(bool isJoystick) {
  MotoController* bike = MotoController::Owner(game());
  if (!bike) return;
  if (auto* controls = bike->gameObject().getComponent<MobileController0>()) controls->ChangeControllerMode(isJoystick);
}

Light* OptionsMenu::mainLight() { return light ? light.get() : Light::main(game()); }

void OptionsMenu::SetShadows(bool isOn) {
  if (Light* l = mainLight()) l->setShadows(isOn ? LightShadows::Soft : LightShadows::None);
}

void OptionsMenu::Respawn(int at) {
  MotoController* bike = MotoController::Owner(game());
  const std::vector<Ref<GameObject>>& points = PlayerSpawner::spawners(game());
  // The index is checked for being negative before it is used, and a missing bike ends the call
  // too. A point whose object no longer exists leaves the bike where it is.
  if (!bike || at < 0 || at >= static_cast<int>(points.size())) return;
  if (const GameObject* point = points[at].get()) bike->transform().setPosition(point->transform().position());
}

}  // namespace rl
