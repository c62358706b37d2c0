#pragma once
// The engine services every scene of the game relies on: a UiSystem, routed
// from the game's input and painted over the 3D view each rendered frame,
// and the sound heard from wherever the main camera is.
// Safe to call twice: a game that already has a UiSystem keeps it.
#include "engine/core/game.h"

namespace rl {

void installGameSystems(Game& game);

}  // namespace rl
