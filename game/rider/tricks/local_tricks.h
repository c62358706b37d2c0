#pragma once
// LocalTricks: the local player's bike's TricksController for the play
// screen's trick controls, looked up again only when the local bike changes
// (a respawn or another bike); null while there is no local bike.
#include "engine/core/ref.h"

namespace rl {

class Game;
class MotoController;
class TricksController;

class LocalTricks {
 public:
  TricksController* get(Game& game);

 private:
  Ref<MotoController> bike_;
  Ref<TricksController> tricks_;
};

}  // namespace rl
