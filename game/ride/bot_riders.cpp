#include "game/ride/bot_riders.h"

#include <cmath>

#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "game/bike/local_player.h"
#include "game/bike/moto_controller.h"
#include "game/ride/autopilot.h"
#include "game/ride/bot_recovery.h"
#include "game/ride/street_loop.h"

namespace rl {

namespace {
constexpr float kLaneOffset = 3;
/// Height above the street at which bikes are put down, as at the spawn points.
constexpr float kDropHeight = 0.5f;
constexpr float kDegrees = 57.29578f;

/// Where along its street the bot of the route's `lap`-th round of starts stands, 0 to 1:
/// the middle first, then the quarters, then the eighths, and so on.
float placeAlongStreet(size_t lap) {
  size_t halves = 1;
  while (halves * 2 <= lap + 1) halves *= 2;
  return static_cast<float>(2 * (lap + 1 - halves) + 1) / static_cast<float>(2 * halves);
}
}  // namespace

std::vector<Vec2> botRoute(const CityPlan& plan, int index) {
  const int ring = 1 + index % 2;
  const bool clockwise = (index / 2) % 2 == 1;
  return streetLoop(plan, ring, clockwise, kLaneOffset);
}

BotStart botStart(const std::vector<Vec2>& route, int index) {
  if (route.size() < 2) return {};
  // Three crossings on from the route's previous bot; once every street of the route has one,
  // the next round of bots takes the free places between them.
  const size_t crossings = static_cast<size_t>(index / 4 * 3);
  const size_t segment = crossings % route.size();
  const Vec2 a = route[segment], b = route[(segment + 1) % route.size()];
  const Vec2 along = b - a;
  return {a + along * placeAlongStreet(crossings / route.size()), std::atan2(along.x, along.y) * kDegrees};
}

Autopilot& addAutopilot(MotoController& bike, std::vector<Vec2> route) {
  Autopilot& pilot = bike.gameObject().addComponent<Autopilot>();
  pilot.moto = &bike;
  pilot.route = std::move(route);
  bike.gameObject().addComponent<BotRecovery>();
  return pilot;
}

MotoController* spawnBotBike(Game& game, const std::string& templateId, int index, const std::vector<Vec2>& route) {
  NetworkManager* net = NetworkManager::instance(game);
  if (!net || !net->isServer()) return nullptr;
  const BotStart start = botStart(route, index);
  GameObject& bike = net->instantiate(templateId, {start.position.x, kDropHeight, start.position.y},
                                      Quat::fromEuler(0, start.heading, 0));
  // Owned by the host, which runs it, but not the host player's bike.
  bike.addComponent<BotRider>();
  if (auto* object = bike.getComponent<NetworkObject>()) object->spawnWithOwnership(kServerClientId, true);
  return bike.getComponent<MotoController>();
}

}  // namespace rl
