#pragma once
// The play screen's "Sair" button: it ends the session the way the session
// component's DestroyThis does (the lobby left, the networking shut down,
// back to the menu). It sits at the top left of the play screen, right of the
// speed readout.
#include "engine/core/game.h"

namespace rl {

void addLeaveButton(Game& game, GameObject& screen);

}  // namespace rl
