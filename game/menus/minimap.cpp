/*
 * Places a marker from the local bike's world position, using a per-axis ratio fixed at start.
 * World x maps to map x and world z to map y. The first live instance is registered in the game's
 * context.
 */
#include "game/menus/minimap.h"

#include <cmath>

#include "engine/core/game.h"
#include "engine/ui/rect_transform.h"
#include "game/bike/moto_controller.h"

namespace rl {
namespace {

constexpr int kMapFrameRate = 60;

struct MinimapInstance {
  Ref<Minimap> minimap;
};

/// a / b, or 0 when the quotient is not a number (an authored zero).
float safeRatio(float a, float b) {
  // A zero ratio leaves the marker at offset on that axis.
  float r = a / b;
  return std::isfinite(r) ? r : 0.f;
}

}  // namespace

Minimap* Minimap::Instance(Game& game) { return game.context().get<MinimapInstance>().minimap.get(); }

void Minimap::start() {
  // Points (-200, -200) and (1000, 1000) give -0.2, so a bike at x = 100 sits 20 units right of
  // offset.x.
  if (ReferencePoints.size() >= 2)
    ratio = {safeRatio(ReferencePoints[0].x, ReferencePoints[1].x), safeRatio(ReferencePoints[0].y, ReferencePoints[1].y)};
  Ref<Minimap>& instance = game().context().get<MinimapInstance>().minimap;
  if (!instance) instance = Ref<Minimap>(this);
  // This applies to the whole game, not just the map.
  game().time().setTargetFrameRate(kMapFrameRate);
}

void Minimap::update() {
  const MotoController* bike = MotoController::Owner(game());
  RectTransform* marker = player.get();
  if (!bike || !marker) return;
  Vec3 p = bike->transform().position();
  marker->anchoredPosition = {offset.x - p.x * ratio.x, offset.y - p.z * ratio.y};
}

Vec2 Minimap::SetObject(float x, float z) {
  const MotoController* bike = MotoController::Owner(game());
  if (!bike) return {};
  Vec3 p = bike->transform().position();
  // The sign is opposite to update(), where the picture slides against the bike: with ratio 2, a
  // point 30 m ahead in x lands at +60.
  return {(x - p.x) * ratio.x, (z - p.z) * ratio.y};
}

void Minimap::onDestroy() {
  Ref<Minimap>& instance = game().context().get<MinimapInstance>().minimap;
  // A minimap that was not the registered one leaves the entry alone.
  if (instance.get() == this) instance = {};
}

}  // namespace rl
