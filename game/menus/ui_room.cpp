/*
 * Publishes its room to the shared UiScale while enabled; there is one value there, so the last
 * write counts.
 */
#include "game/menus/ui_room.h"

#include "engine/core/game.h"
#include "engine/ui/ui_scale.h"

namespace rl {

void UiRoom::onEnable() { game().context().get<UiScale>().roomNeeded = room; }

void UiRoom::onDisable() { game().context().get<UiScale>().roomNeeded = {}; }

}  // namespace rl
