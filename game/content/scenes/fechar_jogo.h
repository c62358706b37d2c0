#pragma once
// Leaving the game: the escape key (a phone's back button) quits from any
// screen that carries this behaviour.
#include "engine/core/behaviour.h"

namespace rl {

class FecharJogo : public Behaviour {
 public:
  void update() override;
  /// Logs "Saiu do jogo" and quits the application.
  void SairDoJogo();
};

}  // namespace rl
