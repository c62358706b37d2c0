#pragma once
// The menu's wallet: the balances, the diamond trades, the skins that the
// diamonds uncover, and the box that shows the last session error once.
#include "engine/ui/canvas.h"

namespace rl {

void buildMenuWallet(Game& game, Canvas& canvas);

}  // namespace rl
