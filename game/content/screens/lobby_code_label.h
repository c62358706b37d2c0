#pragma once
// "Código da sala: …" at the top of the play screen while the ride is an
// online session: the code another player types in "Entrar por código" (the
// lobby's id). Hidden in solo and local-network rides, and until the lobby is known.
#include "engine/core/game.h"

namespace rl {

void addLobbyCodeLabel(Game& game, GameObject& screen);

}  // namespace rl
