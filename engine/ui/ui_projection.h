#pragma once
// How world points reach the screen, for world-space canvases (name plates,
// distance labels). The renderer fills this in for the main camera:
//   game.context().get<UiProjection>().project = [&](Vec3 p) { ... };
// Without it (headless) world-space canvases keep their model but are not drawn.
#include <functional>
#include <optional>

#include "engine/math/vector.h"

namespace rl {

struct ProjectedPoint {
  Vec2 screen;           // pixels, top-left origin, y down
  float pixelsPerMetre;  // screen size of one metre at that depth
};

struct UiProjection {
  /// nullopt for points behind the camera (or outside its depth range).
  std::function<std::optional<ProjectedPoint>(Vec3 world)> project;
};

}  // namespace rl
