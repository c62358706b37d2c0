#pragma once
// The session steps a headless ride takes around the play scene: where bikes
// appear, and how a ride's host and its second peer reach each other.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/ref.h"

namespace rl {

class NetworkManager;

/// The spawn points tagged in the scene now, in the scene's order.
std::vector<Ref<GameObject>> spawnPointsOf(Game& game);
/// Leaves only `points[index]` (index taken modulo their number) tagged as a
/// spawn point, so the session's random pick lands there. Returns false when
/// there are none.
///
/// The host's spawner list is collected again from the tags whenever a
/// player's spawner starts, so a ride moves the tag before each player joins:
/// the host's bike at one point, the second peer's at another, never on top
/// of each other. Keep the list from the first call to pass to later ones.
bool keepOnlySpawnPoint(const std::vector<Ref<GameObject>>& points, int index);
/// The same with the points tagged in the scene now.
bool keepOnlySpawnPoint(Game& game, int index);

/// The play scene's session manager (on the object tagged "MultiplayerObj").
NetworkManager* sessionManagerOf(Game& game);

class LoopbackHostTransport;
/// Gives the play scene's session a LoopbackHostTransport (before the
/// session starts), so side-by-side rides each find a port; nullptr when the
/// scene has no session.
LoopbackHostTransport* useLoopbackHostTransport(Game& game);

}  // namespace rl
