#pragma once
// GameObject: a node of the scene tree with a transform and components.
//
// Objects are made with game.create() (or templates and scenes) and destroyed
// with game.destroy(); never with new/delete. activeSelf is the object's own
// flag; activeInHierarchy also requires every ancestor to be active.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/behaviour_hooks.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/core/type_cast.h"

namespace rl {

class Game;

class GameObject : public Object {
 public:
  /// Only the game can make one (see Game::create).
  class CreationKey {
    friend class Game;
    CreationKey() = default;
  };
  GameObject(Game& game, std::string name, uint64_t id, CreationKey);
  ~GameObject() override;

  Game& game() const { return *game_; }
  /// Unique within its game, never reused; 1 for the first object.
  uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activating calls awake()/onEnable() of the behaviours that become active
  /// in hierarchy; deactivating calls onDisable() and ends their routines.
  void setActive(bool active);
  /// True from game.destroy() until the object is removed at the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  /// Constructs T (a Component) with `args` and attaches it; a Behaviour gets
  /// awake()/onEnable() at once when this object is active in hierarchy.
  template <class T, class... A>
  T& addComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "addComponent takes Component types");
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T& component = *owned;
    attach(std::move(owned), overriddenHooks<T>());
    return component;
  }

  // Lookups by type (castTo: dynamic_cast, a type comparison for a final T); Transform is found too. Order: components
  // in attach order; children depth-first, parents before children.
  template <class T>
  T* getComponent() const {
    if constexpr (std::is_base_of_v<T, Transform>) {
      return const_cast<Transform*>(&transform_);
    } else if constexpr (kExactlyTyped<T>) {
      for (size_t i = 0; i < componentTypes_.size(); ++i)
        if (*componentTypes_[i] == typeid(T)) return static_cast<T*>(components_[i].get());
      return nullptr;
    } else {
      for (auto& c : components_)
        if (auto* t = castTo<T>(c.get())) return t;
      return nullptr;
    }
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> found;
    collect(found);
    return found;
  }
  /// Self first, then descendants depth-first; objects not active in hierarchy
  /// are skipped (with their subtrees) unless includeInactive.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (int i = 0; i < transform_.childCount(); ++i)
      if (T* t = childObject(i).template getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    collectInChildren(found, includeInactive);
    return found;
  }
  /// Self, then ancestors nearest first; objects not active in hierarchy are
  /// skipped unless includeInactive.
  template <class T>
  T* getComponentInParent(bool includeInactive = false) const {
    for (const GameObject* o = this; o; o = o->parentObject())
      if (includeInactive || o->activeInHierarchy_)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  /// All attached components in attach order (including ones being destroyed).
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// A root object with this flag keeps its subtree across scene loads.
  bool dontDestroyOnLoad = false;

 private:
  friend class Game;
  friend class Transform;
  /// `hooks`: the BehaviourHooks the component's type overrides (read for behaviours only).
  void attach(std::unique_ptr<Component> component, uint8_t hooks);
  const GameObject* parentObject() const;
  /// A final component type: found by its exact type, read from componentTypes_ without
  /// touching the components themselves.
  template <class T>
  static constexpr bool kExactlyTyped = std::is_final_v<T> && requires(Component* c) { static_cast<T*>(c); };
  const GameObject& childObject(int i) const;
  template <class T>
  void collect(std::vector<T*>& out) const {
    if constexpr (std::is_base_of_v<T, Transform>) {
      out.push_back(const_cast<Transform*>(&transform_));
    } else if constexpr (kExactlyTyped<T>) {
      for (size_t i = 0; i < componentTypes_.size(); ++i)
        if (*componentTypes_[i] == typeid(T)) out.push_back(static_cast<T*>(components_[i].get()));
    } else {
      for (auto& c : components_)
        if (auto* t = castTo<T>(c.get())) out.push_back(t);
    }
  }
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    collect(out);
    for (int i = 0; i < transform_.childCount(); ++i)
      childObject(i).collectInChildren(out, includeInactive);
  }

  Game* game_;
  uint64_t id_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool destroyCallbacksDone_ = false;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<const std::type_info*> componentTypes_;  // the dynamic type of each of components_
};

}  // namespace rl
