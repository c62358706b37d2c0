#pragma once
// A top-down map picture of the city, drawn from its layout: grass, streets,
// sidewalks, building blocks, parks and plazas, the long straight, and the
// ramps. The picture shows a world rectangle (x right, z up) at a fixed number
// of metres per pixel.
#include "engine/math/vector.h"
#include "engine/ui/sprite.h"
#include "game/content/city/city_layout.h"

namespace rl {

/// A world rectangle in metres: min and max of x (across) and z (up the picture).
struct MapArea {
  Vec2 min, max;

  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
};

/// Everything a rider can reach: the grid, the long straight and the ground
/// inside the border walls round both.
MapArea cityMapArea(const CityLayout& layout);

/// The picture of `area`, one pixel per `metresPerPixel` (raised so that
/// neither side passes 2048 pixels). The pixel rows run from max z down.
SpritePtr renderCityMap(const CityLayout& layout, const MapArea& area, float metresPerPixel);

}  // namespace rl
