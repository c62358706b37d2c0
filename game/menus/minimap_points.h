#pragma once
// Places shown on the minimap: delivery points, the workshop, anything the
// play scene wants the rider to find. Any code of the play scene registers a
// point with the game it runs in; the minimap (if the scene has one) draws it.
//
//   MinimapPoints& points = minimapPoints(game);
//   MinimapPoints::Id id = points.add({.position = {x, z}, .color = {0.2f, 0.6f, 1},
//                                      .label = "Oficina", .owner = &gameObject()});
//   points.setHighlighted(id, true);   // the rider's current target
//   points.move(id, {x2, z2});
//   points.remove(id);                 // or let the owner object be destroyed
//
// Contract:
// - `position` is a world point (x, z). A point with a position that is not
//   finite is refused (add returns kNoPoint, move leaves the point where it was),
//   with a log line.
// - `label` is short: cut to kMaxLabelLetters characters; it is
//   drawn beside highlighted points only, so the map stays readable.
// - A highlighted point is drawn larger with a ring and, when it lies beyond
//   the part of the city the map shows, pinned to the map's edge in its
//   direction; other points are drawn only while they are on the map.
// - `owner` (optional): the point goes away by itself once that object is
//   destroyed, so a scene's points never outlive the scene.
// - At most kMaxPoints points exist at once; add beyond that returns kNoPoint
//   with a log line. Ids are never reused within a game; an unknown or removed
//   id is ignored by every call.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace rl {

class Game;
class GameObject;

struct MapPoint {
  Vec2 position;
  Color color = Color::white();
  std::string label;
  bool highlighted = false;
  Ref<GameObject> owner;
};

class MinimapPoints {
 public:
  using Id = uint32_t;
  static constexpr Id kNoPoint = 0;
  static constexpr size_t kMaxPoints = 64;
  static constexpr size_t kMaxLabelLetters = 24;

  explicit MinimapPoints(Game& game) : game_(game) {}

  Id add(MapPoint point);
  void move(Id id, Vec2 position);
  void setHighlighted(Id id, bool highlighted);
  void remove(Id id);

  /// The live points by id (points of destroyed owners are dropped first).
  const std::map<Id, MapPoint>& points();

 private:
  void dropOrphans();

  Game& game_;
  std::map<Id, MapPoint> points_;
  /// Points registered with an owner (a null owner Ref then means it is gone).
  std::set<Id> owned_;
  Id next_ = 1;
};

/// The points of `game`.
MinimapPoints& minimapPoints(Game& game);

}  // namespace rl
