#pragma once
// ToggleObject: an object shown or hidden from its first frame (StartActive),
// flipped by Toggle().
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class GameObject;

class ToggleObject : public Behaviour {
 public:
  Ref<GameObject> Object2Toggle;
  bool StartActive = false;
  bool toggle = false;

  void start() override;
  void Toggle();

 private:
  void apply();
};

}  // namespace rl
