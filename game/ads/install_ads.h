#pragma once
// Gives a game its ads kit: the house ads of the bundled catalogue, drawn
// with the engine's widgets, with the settings stored in the preference store.
#include "engine/core/game.h"

namespace rl {

void installGameAds(Game& game);

}  // namespace rl
