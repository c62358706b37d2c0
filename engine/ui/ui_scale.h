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
  /// shown now need in view, whatever the factor: a factor above 1 enlarges
  /// the canvases only as far as this much still fits the screen, and a screen
  /// whose shape leaves less of it in view at their own size (a 21:9 screen
  /// cutting a tall layout's height) shrinks them until it fits. Zero: no
  /// bound. Set by the scene whose screens need it.
  Vec2 roomNeeded{0, 0};
};

}  // namespace rl
