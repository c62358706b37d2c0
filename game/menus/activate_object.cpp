/*
 * Each button click flips a flag and applies it to the target object.
 */
#include "game/menus/activate_object.h"

#include "engine/core/object.h"
#include "engine/ui/button.h"

namespace rl {

void ActivateObject::start() {
  if (Button* b = button.get()) b->onClick.addListener([self = Ref<ActivateObject>(this)] {
      if (ActivateObject* a = self.get()) a->ToggleObjectActivation();
    });
}

void ActivateObject::ToggleObjectActivation() {
  // The flag is never read from the object, so it must match its starting state or the first click
  // changes nothing visible.
  isObjectActive = !isObjectActive;
  if (GameObject* o = objectToActivate.get()) o->setActive(isObjectActive);
}

}  // namespace rl
