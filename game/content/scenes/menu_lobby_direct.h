#pragma once
// The part of the "Jogar online" panel that reaches a session without the
// list: "Entrar por código" (the code a host reads on its play screen) and
// the direct connection of the local network ("Conectar" to an address and a
// port, "Hospedar" on a port), which needs no online service at all.
#include "engine/core/transform.h"
#include "engine/math/vector.h"

namespace rl {

class Game;
class MultiplayerManager;

/// Builds the block under `panel`, its top centre at `at`.
void buildDirectConnect(Game& game, Transform& panel, MultiplayerManager& manager, Vec2 at);

}  // namespace rl
