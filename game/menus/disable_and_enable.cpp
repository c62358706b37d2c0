/*
 * Each enable starts a timed routine that ends by deactivating its own object.
 */
#include "game/menus/disable_and_enable.h"

#include "engine/core/object.h"

namespace rl {

void DisableAndEnable::onEnable() { startRoutine(hideAfterTheWait()); }

Routine DisableAndEnable::hideAfterTheWait() {
  co_await WaitSeconds{time};
  gameObject().setActive(false);
}

}  // namespace rl
