#pragma once
// The loading scene's hand-over: on its first frame it asks for 60 frames per
// second and, `loadingDelay` seconds of game time later, loads the menu.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class Loading : public Behaviour {
 public:
  float loadingDelay = 2;
  /// Declared with the scene; nothing uses it.
  Ref<GameObject> GDPR_Popup;

  void start() override;
  /// Loads the menu scene.
  void StartGame();

 private:
  Routine startGameAfterTheDelay();
};

}  // namespace rl
