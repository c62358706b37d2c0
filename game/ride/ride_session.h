#pragma once
// The session steps a headless ride takes around the play scene: where bikes
// appear, and how a ride's host and its second peer reach each other.
#include <cstdint>
#include <memory>

#include "engine/core/game.h"

namespace rl {

class NetworkManager;

/// Leaves only spawn point `index` (taken modulo their number) tagged as a
/// spawn point, so the session's random pick lands there. Returns false when
/// the scene has none.
bool keepOnlySpawnPoint(Game& game, int index);
/// The number of spawn points the scene has now.
int spawnPointCount(Game& game);

/// The play scene's session manager (on the object tagged "MultiplayerObj").
NetworkManager* sessionManagerOf(Game& game);

class LoopbackHostTransport;
/// Gives the play scene's session a LoopbackHostTransport (before the
/// session starts), so side-by-side rides each find a port; nullptr when the
/// scene has no session.
LoopbackHostTransport* useLoopbackHostTransport(Game& game);

}  // namespace rl
