// Object lifecycle: creation, activation (awake/onEnable/onDisable) and
// destruction at the end of the frame.
//
// Invariants:
// - A behaviour is live (onEnable ran last) exactly when it is awake, enabled,
//   active in hierarchy and not being destroyed, except while an
//   ActivationBatch holds callbacks back or a callback is running.
// - Destruction requests are closed under children: an object below one that
//   is being destroyed is being destroyed too.
// - Objects are freed only in removeDestroyed(), never inside a callback.
#include <cassert>
#include <unordered_set>

#include "engine/core/game.h"

namespace rl {

namespace {
// Appends the object, then its descendants depth-first, so a parent comes before its children in
// `out`. Callers run over this list instead of the live child links, which a callback may change
// under them.
void collectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  Transform& t = root.transform();
  for (int i = 0; i < t.childCount(); ++i) collectSubtree(t.child(i)->gameObject(), out);
}
}  // namespace

// Links the object in as the last of its siblings or roots. No component exists yet, so no
// callback can run from here.
GameObject& Game::create(std::string name, Transform* parent) {
  assert((!parent || &parent->gameObject().game() == this) && "parent belongs to another game");
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), nextObjectId_++,
                                                  GameObject::CreationKey()));
  GameObject& object = *objects_.back();
  object.transform_.markWritten();
  if (parent) {
    object.transform_.parent_ = parent;
    object.transform_.siblingIndex_ = static_cast<int>(parent->children_.size());
    parent->children_.push_back(&object.transform_);
    object.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    // Keeps requests closed under children: an object made below a dying parent, say from an
    // onDestroy(), goes in the same removal.
    if (parent->gameObject().destroyRequested_) markDestroyRequested(object);
  } else {
    object.transform_.siblingIndex_ = static_cast<int>(roots_.size());
    roots_.push_back(&object);
  }
  lookups_.objectMade(object);
  // Objects made by callbacks during destroyAll() are doomed at birth, so the removal under way
  // takes them too.
  if (shuttingDown_) markDestroyRequested(object);
  return object;
}

void Game::attach(GameObject& object, std::unique_ptr<Component> component, uint8_t hooks) {
  Component& c = *component;
  c.gameObject_ = &object;
  c.transform_ = &object.transform();
  c.game_ = &object.game();
  // Must be set before syncBehaviour() below, which may insert the behaviour into toStart_, a set
  // sorted by attach order.
  c.attachOrder_ = nextAttachOrder_++;
  object.components_.push_back(std::move(component));
  object.componentTypes_.push_back(&typeid(c));
  // syncBehaviour() returns early for such a component, so it is never awoken and later gets
  // neither onDisable() nor onDestroy().
  if (object.destroyRequested_) c.destroyRequested_ = true;
  lookups_.componentAttached(c);
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    behaviours_.push_back(b);
    if (hooks & kUpdateHook) updaters_.push_back(b);
    if (hooks & kFixedUpdateHook) fixedUpdaters_.push_back(b);
    if (hooks & kLateUpdateHook) lateUpdaters_.push_back(b);
    // Comes last because awake() and onEnable() may run inside it; by then the component is in its
    // object, the lookups and the pass lists.
    syncBehaviour(*b);
  }
}

// ---- activation -----------------------------------------------------------------------------------

void Game::refreshActiveInHierarchy(GameObject& root) {
  const Transform* parent = root.transform_.parent();
  // The parent's flag must be right before its children read it, hence top-down. Below an inactive
  // root every descendant gets false, even those whose own activeSelf_ is true.
  root.activeInHierarchy_ = root.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  for (Transform* child : root.transform_.children_) refreshActiveInHierarchy(child->gameObject());
}

// Expects the transform to hold its new parent already; what remains is the root list, the flags
// that depend on ancestors, and the callbacks.
void Game::parentChanged(GameObject& object, Transform* oldParent) {
  Transform* parent = object.transform_.parent();
  if (!oldParent) {
    std::erase(roots_, &object);  // (its sibling index already names its place under the new parent)
    renumberRoots();
  }
  if (!parent) {
    object.transform_.siblingIndex_ = static_cast<int>(roots_.size());
    roots_.push_back(&object);
  }
  lookups_.treeReshaped();
  // The order matters: the destroy mark and the active flags are what syncBehaviour() decides by,
  // so both must be settled before syncActivation() runs callbacks.
  if (parent && parent->gameObject().destroyRequested_) markDestroyRequested(object);
  refreshActiveInHierarchy(object);
  syncActivation(object);
}

void Game::syncActivation(GameObject& root) {
  if (batchDepth_ > 0) {
    // Only the top is noted, since endActivationBatch() walks its subtree as it stands then. A Ref
    // reads null if the object is removed before that.
    batchTouched_.emplace_back(root);
    return;
  }
  // A snapshot: callbacks may reshape the tree, and every object stays valid
  // until the end of the frame.
  std::vector<GameObject*> subtree;
  collectSubtree(root, subtree);
  for (GameObject* object : subtree) {
    // Index loop: callbacks may add components (which sync themselves).
    for (size_t i = 0; i < object->components_.size(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(object->components_[i].get())) syncBehaviour(*b);
  }
}

// Compares the wanted state with live_ and calls onEnable() or onDisable() only on a difference,
// so repeated calls do no harm. Each flag is set before its callback, so a nested call from inside
// the callback does not run it again.
void Game::syncBehaviour(Behaviour& b) {
  GameObject& object = b.gameObject();
  if (batchDepth_ > 0) {
    batchTouched_.emplace_back(object);
    return;
  }
  if (b.destroyRequested_) return;  // removal calls onDisable()/onDestroy()
  // Does not look at enabled_: a disabled behaviour on an active object is awoken too, while one
  // on an inactive object waits until the object becomes active.
  if (object.activeInHierarchy_ && !b.awoken_) {
    b.awoken_ = true;
    b.awake();
  }
  // Re-read: awake() may have changed any of these.
  const bool shouldBeLive = b.awoken_ && b.enabled_ && object.activeInHierarchy_ && !b.destroyRequested_;
  if (shouldBeLive && !b.live_) {
    b.live_ = true;
    // Being a set, toStart_ holds one entry even if the behaviour is disabled and enabled again
    // before its start().
    if (!b.started_) toStart_.insert(&b);
    b.onEnable();
  } else if (!shouldBeLive && b.live_) {
    b.live_ = false;
    b.onDisable();
  }
  // Disabling just the behaviour leaves its routines running; an inactive object ends them.
  if (!object.activeInHierarchy_) routines_.stopAll(&b);
}

void Game::endActivationBatch() {
  assert(batchDepth_ > 0);
  if (--batchDepth_ > 0) return;
  std::vector<Ref<GameObject>> touched;
  // Depth is 0 now, so a callback below may open a batch of its own and refill batchTouched_; the
  // loop needs its own list.
  touched.swap(batchTouched_);
  // Each object once, in the order first touched, parents before their children.
  std::unordered_set<const GameObject*> done;
  for (const Ref<GameObject>& ref : touched) {
    GameObject* top = ref.get();
    if (!top || done.count(top)) continue;
    std::vector<GameObject*> subtree;
    collectSubtree(*top, subtree);
    for (GameObject* object : subtree) {
      // Touched subtrees may overlap: if a child was touched first and its parent later, the
      // parent's walk passes over the child here.
      if (!done.insert(object).second) continue;
      for (size_t i = 0; i < object->components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(object->components_[i].get())) syncBehaviour(*b);
    }
  }
}

// ---- destruction ----------------------------------------------------------------------------------

void Game::destroy(GameObject& object) {
  assert(&object.game() == this);
  // An object already marked has its whole subtree marked, because create() and parentChanged()
  // mark later arrivals.
  if (!object.destroyRequested_) markDestroyRequested(object);
}

void Game::destroy(GameObject& object, float delaySeconds) {
  // Stores a point in game time: 2.5 seconds asked for at time 10 fall due at 12.5. The Ref reads
  // null if the object is removed earlier.
  delayedDestroys_.push_back({time_.time() + delaySeconds, Ref<GameObject>(object)});
}

void Game::destroy(Component& component) {
  assert(&component.game() == this);
  // live_ stays as it is, so runDestroyCallbacks() still knows that an onDisable() is owed.
  component.destroyRequested_ = true;
  anyDestroyRequested_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(&component)) routines_.stopAll(b);
}

void Game::markDestroyRequested(GameObject& root) {
  anyDestroyRequested_ = true;
  std::vector<GameObject*> subtree;
  collectSubtree(root, subtree);
  for (GameObject* object : subtree) {
    object->destroyRequested_ = true;
    for (auto& c : object->components_) {
      c->destroyRequested_ = true;
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) routines_.stopAll(b);
    }
  }
}

void Game::runDestroyCallbacks(Component& c) {
  // Set before the callbacks so that the next round of removeDestroyed() does not collect the
  // component again.
  c.destroyCallbacksDone_ = true;
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b) return;
  routines_.stopAll(b);
  if (b->live_) {
    b->live_ = false;
    b->onDisable();
  }
  if (b->awoken_) b->onDestroy();
}

void Game::runDestroyCallbacks(GameObject& object) {
  object.destroyCallbacksDone_ = true;
  // Two passes: every live behaviour of the object gets onDisable() before the first onDestroy().
  // Sizes are re-read because callbacks may add components.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    if (auto* b = dynamic_cast<Behaviour*>(object.components_[i].get()); b && b->live_) {
      b->live_ = false;
      b->onDisable();
    }
  }
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    // A component destroyed on its own may have had its callbacks before the object was marked.
    if (c.destroyCallbacksDone_) continue;
    c.destroyCallbacksDone_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
      routines_.stopAll(b);
      if (b->awoken_) b->onDestroy();
    }
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onObjectDestroyed(object);
}

// Runs callbacks until no marked object or component is left without them, and only then unlinks
// and frees.
void Game::removeDestroyed() {
  if (!anyDestroyRequested_) return;
  // Callbacks may destroy more; repeat until everything marked has had its callbacks.
  for (;;) {
    // Gathered first, because a callback that creates an object grows objects_ and would
    // invalidate a loop over it.
    std::vector<GameObject*> objects;
    std::vector<Component*> components;
    for (auto& object : objects_) {
      if (object->destroyRequested_) {
        if (!object->destroyCallbacksDone_) objects.push_back(object.get());
        continue;
      }
      for (auto& c : object->components_)
        if (c->destroyRequested_ && !c->destroyCallbacksDone_) components.push_back(c.get());
    }
    if (objects.empty() && components.empty()) break;
    for (Component* c : components) runDestroyCallbacks(*c);
    for (GameObject* object : objects) runDestroyCallbacks(*object);
  }

  const auto behaviourRemoved = [](Behaviour* b) { return b->destroyRequested_; };
  // These lists hold plain pointers, so they must let go before the components are freed below.
  for (auto* list : {&behaviours_, &updaters_, &fixedUpdaters_, &lateUpdaters_})
    std::erase_if(*list, behaviourRemoved);
  std::erase_if(toStart_, behaviourRemoved);
  bool rootRemoved = false;
  std::vector<Transform*> parentsLosingChildren;
  for (auto& object : objects_) {
    if (object->destroyRequested_) {
      lookups_.willRemove(*object);
      // Unlink the top of each destroyed subtree; the rest goes with it.
      Transform* parent = object->transform_.parent();
      if (!parent) rootRemoved = true;
      else if (!parent->gameObject().destroyRequested_) parentsLosingChildren.push_back(parent);
    } else {
      // The lookups are told while the component still exists; the erase below frees it.
      for (auto& c : object->components_)
        if (c->destroyRequested_) lookups_.willRemove(*c);
      if (std::erase_if(object->components_, [](auto& c) { return c->destroyRequested_; }) > 0) {
        // componentTypes_ runs parallel to components_, so it is rebuilt in the new order.
        object->componentTypes_.clear();
        for (auto& c : object->components_) object->componentTypes_.push_back(&typeid(*c));
      }
    }
  }
  lookups_.dropRemoved();
  auto removed = [](const Transform* t) { return t->gameObject().destroyRequested_; };
  for (Transform* parent : parentsLosingChildren) {
    // A parent that loses two children is listed twice. The first pass erases both and renumbers;
    // the second finds nothing.
    if (std::erase_if(parent->children_, removed) > 0) Transform::renumber(parent->children_);
  }
  if (rootRemoved) {
    std::erase_if(roots_, [](const GameObject* o) { return o->destroyRequested_; });
    renumberRoots();
  }
  // Frees the objects, so it must follow the unlinking above, which reads destroyRequested_
  // through child and root pointers.
  std::erase_if(objects_, [](auto& object) { return object->destroyRequested_; });
  anyDestroyRequested_ = false;
}

void Game::renumberRoots() {
  // Keeps siblingIndex_ equal to the position in roots_ after an erase has shifted the later
  // entries.
  for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->transform_.siblingIndex_ = static_cast<int>(i);
}

void Game::destroyAll() {
  shuttingDown_ = true;
  // Marking the roots marks every subtree; the loop goes on until nothing is left in objects_.
  while (!objects_.empty()) {
    for (GameObject* root : roots_) markDestroyRequested(*root);
    removeDestroyed();
  }
}

}  // namespace rl
