#pragma once
// The notice a player sees when a link could not be opened (no browser
// opener on the desktop): "Não foi possível abrir o link:" with the address,
// at the top of the screen over everything (a full-screen ad included), for
// a few seconds. It lets every press through and survives scene loads; a
// second failure while it shows puts the new address in and starts its time
// again.
#include <string_view>

#include "engine/core/game.h"

namespace rl {

/// Seconds the notice stays.
inline constexpr float kLinkFailureNoticeSeconds = 5;

/// Makes the game's link opener show the notice on every failure to open.
void installLinkFailureNotice(Game& game);
/// Shows the notice for `address` (cut short when it is long).
void showLinkFailureNotice(Game& game, std::string_view address);

}  // namespace rl
