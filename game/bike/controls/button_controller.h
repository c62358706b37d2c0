#pragma once
// ButtonController: hides an object while its button is pressed and shows it
// again on release (a panel that should get out of the way of a finger).
// Sits next to the button's widget.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/bike/controls/pointer_subscription.h"

namespace rl {

class ButtonController : public Behaviour {
 public:
  /// The object hidden while pressed (authored; may be missing by mistake).
  Ref<GameObject> objectToToggle;

  void OnPointerDown();
  void OnPointerUp();

  void awake() override;
  void start() override;
  void onDestroy() override { pointer_.drop(); }

 private:
  PointerSubscription pointer_;
};

}  // namespace rl
