#pragma once
// The play screen's minimap, in the top middle-right corner: a window onto
// the whole city's map picture that slides so the local bike's marker stays
// in its middle, with the registered MinimapPoints (deliveries, the workshop)
// drawn over the picture.
#include "engine/ui/canvas.h"
#include "game/content/city/city_layout.h"

namespace rl {

void buildPlayMinimap(Game& game, Canvas& canvas, const CityLayout& layout);

}  // namespace rl
