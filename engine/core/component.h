#pragma once
// A piece of data or behaviour attached to one GameObject.
//
// Components are created with GameObject::addComponent<T>() and owned by their
// object; they are attached right after construction, so gameObject(),
// transform() and game() must not be used in a constructor (use awake()).
#include "engine/core/ref.h"

namespace rl {

class Game;
class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Game& game() const;
  /// True from Game::destroy(component or its object) until it is removed.
  bool destroyRequested() const { return destroyRequested_; }

 private:
  friend class Game;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  bool destroyRequested_ = false;
  bool destroyCallbacksDone_ = false;
};

}  // namespace rl
