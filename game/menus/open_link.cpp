/*
 * Passes the configured link and the game's log to the shared link opener.
 */
#include "game/menus/open_link.h"

#include "engine/core/game.h"
#include "engine/core/link_opener.h"

namespace rl {

void OpenLink::OpenTheLink() { game().context().get<LinkOpener>().open(linkToOpen, game().log()); }

}  // namespace rl
