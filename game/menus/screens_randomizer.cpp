/*
 * On start, deactivates the listed screens and then activates the one drawn; if the drawn
 * reference is null, none of them is left showing.
 */
#include "game/menus/screens_randomizer.h"

#include "engine/core/game.h"

namespace rl {

void ScreensRandomizer::start() {
  if (Telas.empty()) return;
  const int pick = game().random().range(0, static_cast<int>(Telas.size()));
  for (const Ref<GameObject>& screen : Telas)
    if (GameObject* s = screen.get()) s->setActive(false);
  if (GameObject* chosen = Telas[pick].get()) chosen->setActive(true);
}

}  // namespace rl
