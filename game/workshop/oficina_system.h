#pragma once
// OficinaSystem: the play scene's workshop spot, its enter button and the
// scene's two sets of screens (driving controls, workshop screens).
//
// Every frame, once the local bike exists, the enter button shows exactly
// while that bike is closer than kEnterDistance to the spot (straight-line
// distance), not in the workshop, and its rider on the bike. EnterOficina is
// what the enter button (true) and the workshop's exit button (false) call:
//   true                  the local bike's isOnShop becomes true (its change
//                         handler swaps the screens at once) and
//                         objsToDeactivate are hidden
//   false, piece list     the chosen piece's paint is committed, the list goes
//                         back to the categories and the camera is reset; the
//                         rider stays inside
//   false, category list  isOnShop becomes false; objsToDeactivate show again
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class Game;
class GameObject;
class MotoStatus;
class OficinaMenu;

class OficinaSystem : public Behaviour {
 public:
  /// The enter button shows only nearer the spot than this, metres.
  static constexpr float kEnterDistance = 3;

  // ---- authored ---------------------------------------------------------------------------------
  Ref<GameObject> enterOficinaBtn;
  /// The spot: where the bike is parked, and with its heading the way it faces.
  Ref<GameObject> oficinaPlace;
  /// The scene's driving controls.
  Ref<GameObject> ControllerCanvas;
  /// The workshop screens.
  Ref<GameObject> oficinaCanvas;
  /// Further objects hidden while the local rider is in the workshop.
  std::vector<Ref<GameObject>> objsToDeactivate;

  /// The first OficinaSystem created in `game`; nullptr when there is none (or it is gone).
  static OficinaSystem* Instance(Game& game);

  void EnterOficina(bool value);

  void awake() override;
  void update() override;

 private:
  struct InstanceSlot {
    Ref<OficinaSystem> system;
  };
  bool enterButtonWanted() const;
  void backToCategories(OficinaMenu& menu);
  void setObjectsShown(bool shown);

  Ref<MotoStatus> mt;
};

}  // namespace rl
