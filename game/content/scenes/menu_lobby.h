#pragma once
// The menu's "Jogar online" panel: the lobby browser (the list of published
// sessions with its fill bars, red rows of other versions, the outdated
// notice and paging at the end of the list; "Atualizar"), the form that hosts
// a session (name, player count, "Criar sala", the refusal of a bad name),
// joining a session by its code, and the direct connection of the local
// network (an address and a port, no online service involved).
//
// The browser's behaviour (MultiplayerManager) lives on an object that is
// always active, so it clears stale lobby memberships on the menu's first
// frame and shows the outdated notice whether the panel is open or not; the
// panel itself opens with the "Jogar online" button and lists anew each time.
#include "engine/ui/canvas.h"

namespace rl {

void buildMenuLobby(Game& game, Canvas& menu);

}  // namespace rl
