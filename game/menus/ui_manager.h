#pragma once
// UIManager: the menu panel shown and hidden by its buttons, and the switch
// back to the loading scene to revise the ad consent.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class GameObject;

class UIManager : public Behaviour {
 public:
  Ref<GameObject> panelMenu;

  /// Hides the panel as soon as the manager exists.
  void awake() override;
  void ShowMenu();
  void HideMenu();
  /// Stores -1 under "npa" and loads the loading scene.
  void OnUserClickAdsSettings();
};

}  // namespace rl
