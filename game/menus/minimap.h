#pragma once
// Minimap: the local bike's marker on a map image of the city.
//
// The marker's anchored position is offset - (bike.x, bike.z) x ratio, with
// ratio = (ReferencePoints[0].x / ReferencePoints[1].x,
//          ReferencePoints[0].y / ReferencePoints[1].y),
// so two authored points give the scale and its sign. Two ways to use it:
// - a fixed map of S canvas units showing E metres, centred on the world
//   origin: ReferencePoints (-S, -S, 0) and (E, E, 0) move a marker to where
//   the bike is;
// - a map that follows the bike: `player` is the map picture itself, with
//   ReferencePoints (s, s, 0) and (1, 1, 0) for s canvas units per metre and
//   `offset` = the picture centre's world (x, z) x s; the picture slides so
//   the bike's place stays at the middle of the window showing it.
// SetObject then gives any world point's place relative to the bike, so
// places drawn from the window's middle line up with the picture. While no
// local bike exists the marker stays where it is. The first minimap of a game
// is class-wide (Minimap::Instance).
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace rl {

class RectTransform;

class Minimap : public Behaviour {
 public:
  std::vector<Vec3> ReferencePoints;
  Vec2 offset;
  Vec2 ratio;
  /// The marker's rectangle on the map image.
  Ref<RectTransform> player;

  static Minimap* Instance(Game& game);

  /// The map offset of world point (x, z) from the local bike; (0, 0) without one.
  Vec2 SetObject(float x, float z);

  void start() override;
  void update() override;
  void onDestroy() override;
};

}  // namespace rl
