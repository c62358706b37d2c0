#pragma once
// The player's UI size: game.context().get<UiScale>().factor multiplies the
// scale of every screen-space canvas (1: the canvases' own size). Widgets grow
// or shrink about their anchors, so a canvas laid out for its reference
// resolution keeps its corners and its middle. World-space canvases (labels
// in the world) keep their size. A factor that is not a number or not above 0
// counts as 1.
namespace rl {

struct UiScale {
  float factor = 1;
};

}  // namespace rl
