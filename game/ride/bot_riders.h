#pragma once
// Bots for load tests: bikes of the host's that an Autopilot rides around the
// city's street rings.
//
// Bot routes alternate: even bots on ring 1, odd bots on ring 2, every other
// pair clockwise, each keeping to the right of its street; later bots start a
// few crossings further along, and once every street of a route has a bot the
// later ones start between them, so they do not start on top of each other.
#include <vector>

#include "engine/core/game.h"
#include "engine/math/vector.h"
#include "game/content/city/city_plan.h"

namespace rl {

class Autopilot;
class MotoController;

/// The route bot `index` rides.
std::vector<Vec2> botRoute(const CityPlan& plan, int index);
/// Where on its route bot `index` starts: (x, z) and heading in degrees.
struct BotStart {
  Vec2 position;
  float heading = 0;
};
BotStart botStart(const std::vector<Vec2>& route, int index);

/// Puts an Autopilot riding `route` on `bike`, and a BotRecovery that gets
/// its rider back on after a crash.
Autopilot& addAutopilot(MotoController& bike, std::vector<Vec2> route);
/// Builds bike template `templateId` at bot `index`'s start and spawns it
/// owned by the host, marked as a bot's (local_player.h); nullptr when the
/// game runs no session as server.
MotoController* spawnBotBike(Game& game, const std::string& templateId, int index, const std::vector<Vec2>& route);

}  // namespace rl
