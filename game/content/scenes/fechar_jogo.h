#pragma once
// Leaving the game: the escape key (a phone's back button) quits from any
// screen that carries this behaviour, unless the menus used it up that frame
// to close a panel or a list, or to end the typing in a field.
#include "engine/core/behaviour.h"

namespace rl {

class FecharJogo : public Behaviour {
 public:
  void lateUpdate() override;
  /// Logs "Saiu do jogo" and quits the application.
  void SairDoJogo();
};

}  // namespace rl
