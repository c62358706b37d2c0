/*
 * Passes the press on to the first SelectMoto found, which unlocks, saves and opens the link; with
 * none, it only logs an error.
 */
#include "game/economy/link.h"

#include "engine/core/game.h"
#include "game/economy/select_moto.h"

namespace rl {

void Link::UnlockMoto() {
  std::vector<SelectMoto*> screens = game().findAll<SelectMoto>();
  if (screens.empty()) {
    game().log().error("Link: no bike selection screen in this scene");
    return;
  }
  screens.front()->UnlockMoto(LinkToOpen);
}

}  // namespace rl
