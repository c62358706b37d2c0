#pragma once
// Marks a panel (its object and everything under it) as the place the
// keyboard and the pad move in while it is shown: while any scope is active,
// focus moves only among the widgets of the topmost one (the one drawn last),
// with the arrows and the pad even on a TabOnly canvas. "Back" (Esc, the pad's
// B) raises onBack of that scope when it has listeners, typically closing the
// panel; see UiNavigation for the whole order of back.
#include "engine/core/behaviour.h"
#include "engine/core/game.h"
#include "engine/ui/ui_event.h"

namespace rl {

class NavigationScope : public Behaviour {
 public:
  UiEvent<> onBack;
};

/// A scope is shown now (a panel has the keyboard and the pad): keys and pad
/// buttons that otherwise ride the bike should do nothing meanwhile.
bool anyNavigationScopeShown(Game& game);

}  // namespace rl
