#pragma once
// The player's UI size: game.context().get<UiScale>().factor multiplies the
// scale of every screen-space canvas (1: the canvases' own size). Widgets grow
// or shrink about their anchors, so a canvas laid out for its reference
// resolution keeps its corners and its middle. World-space canvases (labels
// in the world) keep their size. A factor that is not a number or not above 0
// counts as 1.
#include "engine/math/vector.h"

namespace rl {

struct UiScale {
  float factor = 1;
  /// The least of every screen-space canvas (canvas units) that the screens
  /// shown now need in view: a factor above 1 enlarges the canvases only as
  /// far as this much still fits the screen, and never below their size at a
  /// factor of 1. Zero: no bound. Set by the scene whose screens need it.
  Vec2 roomNeeded{0, 0};
};

}  // namespace rl
