#pragma once
// ActivateObject: a button that shows an object on its first click and
// hides it on the next, and so on.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class Button;
class GameObject;

class ActivateObject : public Behaviour {
 public:
  Ref<GameObject> objectToActivate;
  Ref<Button> button;
  bool isObjectActive = false;

  /// Registers the click handler.
  void start() override;
  void ToggleObjectActivation();
};

}  // namespace rl
