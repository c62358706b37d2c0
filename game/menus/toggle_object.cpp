/*
 * Keeps the wanted state in a flag and pushes it to the object after each change; with a null
 * target the flag still flips.
 */
#include "game/menus/toggle_object.h"

#include "engine/core/object.h"

namespace rl {

void ToggleObject::start() {
  toggle = StartActive;
  apply();
}

void ToggleObject::Toggle() {
  toggle = !toggle;
  apply();
}

void ToggleObject::apply() {
  if (GameObject* o = Object2Toggle.get()) o->setActive(toggle);
}

}  // namespace rl
