#pragma once
// The play screen's three signal buttons and their icons, kept in the game's
// context so the bikes built while the screen exists take the icons
// (PiscaAlertaSetasSystem tints them on the local player's bike only).
// Entries read null once the screen is gone.
#include "engine/core/ref.h"
#include "engine/ui/image.h"

namespace rl {

struct SignalIcons {
  Ref<Image> left, right, hazard;
};

}  // namespace rl
