#pragma once
// Where the blocks and streets of a city grid lie in the world.
//
// Along x the grid is: street 0, block column 0, street 1, ..., block column
// blocksX-1, street blocksX; the same along z with rows. The whole grid is
// centred on the origin, streets on its outer edges included.
#include "engine/math/vector.h"
#include "game/content/city/city_layout.h"

namespace rl {

class CityPlan {
 public:
  explicit CityPlan(const CityGrid& grid) : grid_(grid) {}

  const CityGrid& grid() const { return grid_; }
  /// Extent of the grid along x and z.
  float width() const { return extent(grid_.blocksX); }
  float depth() const { return extent(grid_.blocksZ); }
  Vec2 minCorner() const { return {-width() / 2, -depth() / 2}; }
  Vec2 maxCorner() const { return {width() / 2, depth() / 2}; }

  bool contains(BlockCoord b) const {
    return b.column >= 0 && b.column < grid_.blocksX && b.row >= 0 && b.row < grid_.blocksZ;
  }
  /// Centre (x, z) of a block's square.
  Vec2 blockCenter(BlockCoord b) const {
    float pitch = grid_.blockSize + grid_.streetWidth;
    return {minCorner().x + grid_.streetWidth + grid_.blockSize / 2 + b.column * pitch,
            minCorner().y + grid_.streetWidth + grid_.blockSize / 2 + b.row * pitch};
  }
  /// x of the centre line of street `i` (0..blocksX), the streets that run along z.
  float streetX(int i) const { return minCorner().x + grid_.streetWidth / 2 + i * pitch(); }
  /// z of the centre line of street `j` (0..blocksZ), the streets that run along x.
  float streetZ(int j) const { return minCorner().y + grid_.streetWidth / 2 + j * pitch(); }

 private:
  float pitch() const { return grid_.blockSize + grid_.streetWidth; }
  float extent(int blocks) const { return blocks * grid_.blockSize + (blocks + 1) * grid_.streetWidth; }

  CityGrid grid_;
};

}  // namespace rl
