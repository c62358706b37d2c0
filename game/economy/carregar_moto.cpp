/*
 * Shows one bike model at a time, starting from the stored index, and leads back to the menu.
 */
#include "game/economy/carregar_moto.h"

#include "engine/core/game.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {

void CarregarMoto::start() {
  selectedBikeIndex = read(prefsOf(game()), kIdBike);
  // The stored preference is not corrected. With 3 models a stored 7 becomes 0; with no models 0
  // is still out of range and SelectCharacter shows nothing.
  if (selectedBikeIndex < 0 || selectedBikeIndex >= static_cast<int>(bike.size())) selectedBikeIndex = 0;
  SelectCharacter(selectedBikeIndex);
}

void CarregarMoto::SelectCharacter(int index) {
  for (const Ref<GameObject>& model : bike)
    if (GameObject* m = model.get()) m->setActive(false);
  if (index < 0 || index >= static_cast<int>(bike.size())) return;
  if (GameObject* m = bike[index].get()) m->setActive(true);
}

void CarregarMoto::MENU() { game().scenes().load(kMenuScene); }

}  // namespace rl
