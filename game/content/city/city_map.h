#pragma once
// A top-down map picture of the city, drawn from its layout: grass, streets,
// sidewalks, building blocks, parks and plazas, the start of the long
// straight, and the ramps. The picture is a square of `pixels` a side showing
// `extent` metres a side, centred on the world origin, +Z up and +X right.
#include "engine/ui/sprite.h"
#include "game/content/city/city_layout.h"

namespace rl {

/// The side, in metres, of the square a map of this city shows: the grid and a margin.
float cityMapExtent(const CityLayout& layout);

SpritePtr renderCityMap(const CityLayout& layout, int pixels, float extent);

}  // namespace rl
