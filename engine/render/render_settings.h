#pragma once
// Scene-wide look, one per game (game.context().get<RenderSettings>()):
// the sky gradient, the ambient light and the fog that lets the city fade
// into the horizon instead of ending at the camera's far clip plane.
#include "engine/math/color.h"

namespace rl {

struct RenderSettings {
  Color skyTop = {0.28f, 0.48f, 0.80f};
  Color skyHorizon = {0.74f, 0.82f, 0.90f};
  Color skyBelowHorizon = {0.42f, 0.44f, 0.46f};
  /// Ambient light from above and from below, blended by a surface's normal.
  Color ambientSky = {0.42f, 0.46f, 0.54f};
  Color ambientGround = {0.22f, 0.20f, 0.18f};

  bool fog = true;
  Color fogColor = {0.74f, 0.82f, 0.90f};
  /// Linear fog between these distances. The end is pulled in to the main
  /// camera's far clip plane (and the start with it, to 60% of the end at
  /// most) so nothing is cut off before it has faded out.
  float fogStart = 150;
  float fogEnd = 900;
};

}  // namespace rl
