/*
 * Keeps the points of one game in a map ordered by id, plus a set of the ids registered with an
 * owner. Both add and points first sweep out entries whose owner is gone, so callers never
 * unregister owned points themselves. minimapPoints builds the registry on first request and keeps
 * it in the game's context.
 */
#include "game/menus/minimap_points.h"

#include <cmath>
#include <optional>

#include "engine/core/game.h"
#include "engine/ui/utf8.h"

namespace rl {
namespace {

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

struct PointsSlot {
  std::optional<MinimapPoints> points;
};

}  // namespace

MinimapPoints::Id MinimapPoints::add(MapPoint point) {
  // Sweeping first keeps points of destroyed owners from counting towards kMaxPoints.
  dropOrphans();
  if (!finite(point.position)) {
    game_.log().warn("Minimapa: ponto \"{}\" recusado, posicao invalida", firstCodePoints(point.label, kMaxLabelLetters));
    return kNoPoint;
  }
  if (points_.size() >= kMaxPoints) {
    game_.log().warn("Minimapa: ponto \"{}\" recusado, o mapa ja tem {} pontos",
                     firstCodePoints(point.label, kMaxLabelLetters), kMaxPoints);
    return kNoPoint;
  }
  point.label = std::string(firstCodePoints(point.label, kMaxLabelLetters));
  const Id id = next_++;
  // Recorded now, because later a null owner could equally mean that none was ever given.
  if (point.owner) owned_.insert(id);
  points_.emplace(id, std::move(point));
  return id;
}

void MinimapPoints::move(Id id, Vec2 position) {
  auto it = points_.find(id);
  if (it == points_.end()) return;
  if (!finite(position)) {
    game_.log().warn("Minimapa: ponto \"{}\" fica onde estava, posicao invalida", it->second.label);
    return;
  }
  it->second.position = position;
}

void MinimapPoints::setHighlighted(Id id, bool highlighted) {
  if (auto it = points_.find(id); it != points_.end()) it->second.highlighted = highlighted;
}

void MinimapPoints::remove(Id id) {
  points_.erase(id);
  owned_.erase(id);
}

const std::map<MinimapPoints::Id, MapPoint>& MinimapPoints::points() {
  dropOrphans();
  return points_;
}

void MinimapPoints::dropOrphans() {
  std::erase_if(owned_, [this](Id id) {
    // Every id in owned_ is also in points_, since remove erases from both; the iterator therefore
    // needs no end check.
    auto it = points_.find(id);
    if (it->second.owner) return false;
    points_.erase(it);
    return true;
  });
}

MinimapPoints& minimapPoints(Game& game) {
  PointsSlot& slot = game.context().get<PointsSlot>();
  if (!slot.points) slot.points.emplace(game);
  return *slot.points;
}

}  // namespace rl
