#include "game/ride/street_loop.h"

#include <algorithm>

namespace rl {

int streetRingCount(const CityPlan& plan) {
  const int blocks = std::min(plan.grid().blocksX, plan.grid().blocksZ);
  return (blocks + 1) / 2;
}

std::vector<Vec2> streetLoop(const CityPlan& plan, int ring, bool clockwise, float keepRight) {
  ring = std::clamp(ring, 0, std::max(0, streetRingCount(plan) - 1));
  const int west = ring, east = plan.grid().blocksX - ring;
  const int south = ring, north = plan.grid().blocksZ - ring;
  // Counter-clockwise, the right of the riding direction is outwards; clockwise, inwards.
  const float outwards = clockwise ? -keepRight : keepRight;
  auto at = [&](int i, int j) {
    const float dx = i == west ? -outwards : i == east ? outwards : 0.f;
    const float dz = j == south ? -outwards : j == north ? outwards : 0.f;
    return Vec2{plan.streetX(i) + dx, plan.streetZ(j) + dz};
  };

  // Counter-clockwise seen from above, with +x right and +z up the map:
  // east along the south street, north along the east street, and so on.
  std::vector<Vec2> loop;
  for (int i = west; i < east; ++i) loop.push_back(at(i, south));
  for (int j = south; j < north; ++j) loop.push_back(at(east, j));
  for (int i = east; i > west; --i) loop.push_back(at(i, north));
  for (int j = north; j > south; --j) loop.push_back(at(west, j));
  if (clockwise) std::reverse(loop.begin(), loop.end());
  return loop;
}

}  // namespace rl
