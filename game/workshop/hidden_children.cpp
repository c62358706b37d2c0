/*
 * Records which direct children it switched off itself, so that show leaves alone those that were
 * already inactive.
 */
#include "game/workshop/hidden_children.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace rl {

void HiddenChildren::hide(Transform& root) {
  hidden_ = true;
  keepHidden(root);
}

void HiddenChildren::keepHidden(Transform& root) {
  if (!hidden_) return;
  for (int i = 0; i < root.childCount(); ++i) {
    GameObject& child = root.child(i)->gameObject();
    if (!child.activeSelf() || child.destroyRequested()) continue;
    child.setActive(false);
    deactivated_.emplace_back(child);
  }
}

void HiddenChildren::show() {
  if (!hidden_) return;
  // Cleared before the children come back, so a keepHidden call from here on returns at once.
  hidden_ = false;
  for (Ref<GameObject>& child : deactivated_)
    if (GameObject* c = child.get()) c->setActive(true);
  deactivated_.clear();
}

}  // namespace rl
