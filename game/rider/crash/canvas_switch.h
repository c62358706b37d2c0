#pragma once
// CanvasSwitch: shows the respawn button exactly while the local player's
// rider is off the bike. Until the local bike exists the button stays hidden.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class GameObject;
class MotoStatus;

class CanvasSwitch : public Behaviour {
 public:
  /// The respawn button's object.
  Ref<GameObject> respawnBtn;
  /// The local player's crash status, once found.
  Ref<MotoStatus> mt;

  void start() override;
  void update() override;

 private:
  void findLocalBike();
};

}  // namespace rl
