#include "game/rider/crash/remove_components.h"

#include "engine/core/game.h"

namespace rl {

void RemoveComponents::start() {
  if (isOwner()) return;
  for (const Ref<Component>& component : components)
    if (component) game().destroy(*component);
  for (const Ref<GameObject>& object : objects)
    if (object) game().destroy(*object);
}

}  // namespace rl
