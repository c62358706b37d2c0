#pragma once
// A break for the interstitial between two screens: when the scene's
// Interstial placement holds an ad that can be shown, it is shown and `next`
// runs once the player has closed it (or once it failed to show); otherwise
// `next` runs at once. Used where the menu hands over to the ride, so a
// full-screen ad is never shown during a ride.
#include <functional>

#include "engine/core/game.h"

namespace rl {

void afterInterstitial(Game& game, std::function<void()> next);

}  // namespace rl
