#pragma once
// A piece of data or behaviour attached to one GameObject.
//
// Components are created with GameObject::addComponent<T>() and owned by their
// object; they are attached right after construction, so gameObject(),
// transform() and game() must not be used in a constructor (use awake()).
#include <cstdint>

#include "engine/core/ref.h"

namespace rl {

class Game;
class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const { return *transform_; }
  Game& game() const { return *game_; }
  /// True from Game::destroy(component or its object) until it is removed.
  bool destroyRequested() const { return destroyRequested_; }
  /// Position in the game's sequence of attached components (later: larger).
  uint64_t attachOrder() const { return attachOrder_; }

 private:
  friend class Game;
  friend class GameObject;
  friend class Lookups;
  GameObject* gameObject_ = nullptr;
  // The object's transform and game, kept at attach: both are fixed for the component's life,
  // and behaviours reach them many times a frame.
  Transform* transform_ = nullptr;
  Game* game_ = nullptr;
  uint64_t attachOrder_ = 0;
  uint64_t registryBits_ = 0;  // the lookup registries that hold this component
  bool destroyRequested_ = false;
  bool destroyCallbacksDone_ = false;
};

}  // namespace rl
