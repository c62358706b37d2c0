#pragma once
// AbrirFechar: opens (shows) and closes (hides) the object a control names.
#include "engine/core/behaviour.h"

namespace rl {

class GameObject;

class AbrirFechar : public Behaviour {
 public:
  void showIt(GameObject& obj);
  void hideIt(GameObject& obj);
};

}  // namespace rl
