#include "game/rider/crash/remove_components.h"

#include "engine/core/game.h"
#include "game/bike/local_player.h"

namespace rl {

void RemoveComponents::start() {
  // The player's own bike keeps them; every other copy drops them, a bot's
  // bike on the host that runs it included.
  if (ridesForLocalPlayer(*this)) return;
  for (const Ref<Component>& component : components)
    if (component) game().destroy(*component);
  for (const Ref<GameObject>& object : objects)
    if (object) game().destroy(*object);
}

}  // namespace rl
