#pragma once
// The menu's garage: the bike selection (browse with "<" and ">", an unlock
// panel over a locked bike, "Escolher" to choose the bike shown), the chosen
// bike's name, and "Jogar sozinho".
#include "engine/ui/canvas.h"

namespace rl {

/// The bottom row under the stand holds "Escolher", "Jogar sozinho" and, last,
/// the online panel's button: its place (the pivot is its bottom centre, from
/// the screen's bottom centre) and size.
struct PlayRowSlot {
  Vec2 anchor;
  Vec2 position;
  Vec2 size;
};
PlayRowSlot onlineButtonSlot();

void buildMenuGarage(Game& game, Canvas& canvas);

}  // namespace rl
