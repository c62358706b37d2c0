#pragma once
// Closed routes along the city's street grid for riders that circle the city.
//
// Streets are numbered from the grid's -x (or -z) edge, 0 .. blocks; ring r
// is the square of streets r and blocks - r on both axes, so ring 0 is the
// outer road and higher rings lie further in. A route is the list of its
// street crossings (x, z) in riding order, the last joined back to the first.
#include <vector>

#include "engine/math/vector.h"
#include "game/content/city/city_plan.h"

namespace rl {

/// Ring `ring` (clamped to the rings the grid has), every crossing on it
/// included, counter-clockwise seen from above unless `clockwise`, moved
/// `keepRight` metres to the right of the riding direction (so riders going
/// opposite ways on one ring keep to their own side of the street).
std::vector<Vec2> streetLoop(const CityPlan& plan, int ring, bool clockwise, float keepRight = 0);

/// How many rings the grid has (a ring needs two distinct streets per axis).
int streetRingCount(const CityPlan& plan);

}  // namespace rl
