#pragma once
// Respawn: the behaviour of the button that puts the local player's rider
// back on the bike. It looks for that rider every frame until it has one (the
// local bike may appear after the button), then hands the press on to the
// rider's animation component, which clears the crash on every copy.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class MotoAnimController;

class Respawn : public Behaviour {
 public:
  /// The local player's rider, once found.
  Ref<MotoAnimController> mac;

  void update() override;

  /// Bound to the on-screen button.
  void RespawnPlayer();
};

}  // namespace rl
