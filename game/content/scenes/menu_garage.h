#pragma once
// The menu's garage: the bike selection (browse with "<" and ">", an unlock
// panel over a locked bike, "Escolher" to choose the bike shown), the chosen
// bike's name, and "Jogar sozinho".
#include "engine/ui/canvas.h"

namespace rl {

void buildMenuGarage(Game& game, Canvas& canvas);

}  // namespace rl
