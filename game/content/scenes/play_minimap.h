#pragma once
// The play screen's minimap: the city's map picture in the top middle-right
// corner with the local bike's marker on it.
#include "engine/ui/canvas.h"
#include "game/content/city/city_layout.h"

namespace rl {

void buildPlayMinimap(Game& game, Canvas& canvas, const CityLayout& layout);

}  // namespace rl
