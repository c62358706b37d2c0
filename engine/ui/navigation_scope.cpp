/*
 * Searches the game anew on each call and stops at the first enabled scope.
 */
#include "engine/ui/navigation_scope.h"

namespace rl {

bool anyNavigationScopeShown(Game& game) {
  return game.findFirst<NavigationScope>([](NavigationScope& s) { return s.enabled(); }) != nullptr;
}

}  // namespace rl
