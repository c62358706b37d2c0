/*
 * Implements the parts of a scene object that need the full Game type. Changes to name, tag and
 * active state are stored first and then passed to the game, and setting the current value again
 * does nothing.
 */
#include "engine/core/object.h"

#include <utility>

#include "engine/core/game.h"

namespace rl {

GameObject::GameObject(Game& game, std::string name, uint64_t id, CreationKey)
    : game_(&game), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Components go newest first: later ones may depend on earlier ones.
  while (!components_.empty()) {
    // The type entry goes first, so an exact-type lookup made from the component's destructor
    // cannot reach the dying component.
    componentTypes_.pop_back();
    components_.pop_back();
  }
}

void GameObject::setName(std::string name) {
  if (name == name_) return;
  // The new name must be in place before the call, because renamed() files the object under name()
  // and uses the old one only to find the bucket to leave.
  const std::string old = std::exchange(name_, std::move(name));
  game_->lookups_.renamed(*this, old);
}

void GameObject::setTag(std::string tag) {
  if (tag == tag_) return;
  const std::string old = std::exchange(tag_, std::move(tag));
  game_->lookups_.retagged(*this, old);
}

void GameObject::setActive(bool active) {
  if (active == activeSelf_) return;
  activeSelf_ = active;
  game_->refreshActiveInHierarchy(*this);
  game_->syncActivation(*this);
}

void GameObject::attach(std::unique_ptr<Component> component, uint8_t hooks) {
  game_->attach(*this, std::move(component), hooks);
}

const GameObject* GameObject::parentObject() const {
  const Transform* p = transform_.parent();
  return p ? &p->gameObject() : nullptr;
}

// The child is dereferenced unchecked, so i must be below childCount().
const GameObject& GameObject::childObject(int i) const { return transform_.child(i)->gameObject(); }

}  // namespace rl
