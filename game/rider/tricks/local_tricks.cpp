/*
 * Caches the trick controller found under the local player's bike, keyed on that bike, so
 * per-frame callers avoid repeating the child search.
 */
#include "game/rider/tricks/local_tricks.h"

#include "game/bike/moto_controller.h"
#include "game/rider/tricks/tricks_controller.h"

namespace rl {

TricksController* LocalTricks::get(Game& game) {
  MotoController* bike = MotoController::Owner(game);
  if (bike != bike_.get()) {
    bike_ = bike;
    tricks_ = bike ? bike->gameObject().getComponentInChildren<TricksController>(true) : nullptr;
  }
  return tricks_.get();
}

}  // namespace rl
