// Parks: a lawn crossed by two paths, a square fountain where they meet,
// benches along the paths and trees everywhere else. The fountain's walls,
// its column, the benches and the trunks are solid; the lawn rides like the street.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/primitives.h"
#include "game/content/city/city_pieces.h"

namespace rl {

namespace {

constexpr float kPathWidth = 5;
constexpr float kFountainSide = 10, kFountainWall = 0.6f, kFountainWallHeight = 0.7f;

void buildFountain(CityKit& kit, const ParkStyle& style, Vec2 c, Transform& parent) {
  const float half = kFountainSide / 2, y = kSlabHeight + kFountainWallHeight / 2;
  const Vec3 alongX{kFountainSide, kFountainWallHeight, kFountainWall};
  const Vec3 alongZ{kFountainWall, kFountainWallHeight, kFountainSide};
  kit.solidBox("Fountain wall", parent, alongX, {c.x, y, c.y - half}, style.stoneColor);
  kit.solidBox("Fountain wall", parent, alongX, {c.x, y, c.y + half}, style.stoneColor);
  kit.solidBox("Fountain wall", parent, alongZ, {c.x - half, y, c.y}, style.stoneColor);
  kit.solidBox("Fountain wall", parent, alongZ, {c.x + half, y, c.y}, style.stoneColor);
  kit.visual("Water", parent, planeMesh({kFountainSide, kFountainSide}), {kit.material(style.waterColor)},
             {c.x, kSlabHeight + 0.45f, c.y});
  kit.solidBox("Fountain column", parent, {1.2f, 2.6f, 1.2f}, {c.x, kSlabHeight + 1.3f, c.y}, style.stoneColor);
}

void buildBenches(CityKit& kit, const ParkStyle& style, Vec2 c, float reach, Transform& parent) {
  const float off = kPathWidth / 2 + 0.8f;
  for (float along : {-0.6f * reach, -0.3f * reach, 0.3f * reach, 0.6f * reach}) {
    kit.solidBox("Bench", parent, {0.6f, 0.45f, 1.8f}, {c.x + off, kSlabHeight + 0.22f, c.y + along}, style.trunkColor);
    kit.solidBox("Bench", parent, {1.8f, 0.45f, 0.6f}, {c.x + along, kSlabHeight + 0.22f, c.y - off}, style.trunkColor);
  }
}

// A spot on the lawn clear of the paths and the fountain, or nothing after a few tries.
bool findTreeSpot(Random& random, float reach, Vec2& local) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    local = {random.range(-reach, reach), random.range(-reach, reach)};
    const float clearance = kPathWidth / 2 + 2.5f;
    if (std::abs(local.x) > clearance && std::abs(local.y) > clearance) return true;
  }
  return false;
}

}  // namespace

void buildPark(CityKit& kit, const CityLayout& city, const CityPlan& plan, BlockCoord block, Transform& parent) {
  const CityGrid& g = plan.grid();
  const ParkStyle& style = city.park;
  const Vec2 c = plan.blockCenter(block);
  Transform& park = kit.game().create("Park", &parent).transform();
  const float pathY = kSlabHeight + 0.005f;
  kit.visual("Lawn", park, boxMesh({g.blockSize, kSlabHeight, g.blockSize}), {kit.material(style.grassColor)},
             {c.x, kSlabHeight / 2, c.y});
  kit.visual("Path", park, planeMesh({kPathWidth, g.blockSize}), {kit.material(style.pathColor)}, {c.x, pathY, c.y});
  kit.visual("Path", park, planeMesh({g.blockSize, kPathWidth}), {kit.material(style.pathColor)}, {c.x, pathY, c.y});
  // Ridden on: the lawn's top, and the paths just above it.
  kit.surfacePad("Lawn", park, {g.blockSize, g.blockSize}, {c.x, kSlabHeight, c.y}, city.grass);
  kit.surfacePad("Path", park, {kPathWidth, g.blockSize}, {c.x, pathY, c.y}, city.dirt);
  kit.surfacePad("Path", park, {g.blockSize, kPathWidth}, {c.x, pathY, c.y}, city.dirt);
  buildFountain(kit, style, c, park);

  const float reach = g.blockSize / 2 - 3;
  buildBenches(kit, style, c, reach, park);
  for (int i = 0; i < style.treesPerBlock; ++i) {
    Vec2 local;
    if (findTreeSpot(kit.random(), reach, local)) addTree(kit, style, c + local, park);
  }
}

namespace {

// Slabs in alternating colours: one flat colour over a whole block showed no
// shape at all, and the ramps on it were lost.
void buildPaving(CityKit& kit, const CityLayout& city, float side, Vec2 centre, Transform& plaza) {
  const int tiles = std::max(1, static_cast<int>(std::lround(side / std::max(city.pavingTile, 0.5f))));
  const float tile = side / static_cast<float>(tiles);
  const std::vector<Color>& colors =
      city.pavingColors.empty() ? std::vector<Color>{city.park.stoneColor} : city.pavingColors;
  MeshPtr slab = boxMesh({tile, kSlabHeight, tile});
  for (int i = 0; i < tiles; ++i)
    for (int j = 0; j < tiles; ++j) {
      const Vec2 at = centre + Vec2{(i + 0.5f) * tile - side / 2, (j + 0.5f) * tile - side / 2};
      const Color color = colors[static_cast<size_t>(i + j) % colors.size()];
      kit.visual("Paving", plaza, slab, {kit.material(color)}, {at.x, kSlabHeight / 2, at.y});
    }
}

}  // namespace

void buildPlaza(CityKit& kit, const CityLayout& city, const CityPlan& plan, BlockCoord block, Transform& parent) {
  const CityGrid& g = plan.grid();
  const Vec2 c = plan.blockCenter(block);
  Transform& plaza = kit.game().create("Plaza", &parent).transform();
  buildPaving(kit, city, g.blockSize, c, plaza);
  const float corner = g.blockSize / 2 - 4;
  for (float dx : {-corner, corner})
    for (float dz : {-corner, corner}) {
      const Vec2 at = c + Vec2{dx, dz};
      kit.solidBox("Planter", plaza, {4, 0.6f, 4}, {at.x, 0.3f, at.y}, city.sidewalkColor);
      addTree(kit, city.park, at, plaza);
    }
}

}  // namespace rl
