/*
 * Assembles the city under one root in a fixed sequence: ground, streets, blocks, the straight,
 * ramps and spawn points. One CityKit passes through all the steps and carries the materials and
 * the seeded random stream, while one CityPlan turns grid coordinates into positions. Because the
 * random stream is shared, the order in which pieces draw from it is part of the result for a
 * given seed.
 */
#include "game/content/city/city_builder.h"

#include <algorithm>

#include "game/content/city/city_kit.h"
#include "game/content/city/city_pieces.h"
#include "game/content/city/city_plan.h"
#include "game/session/player_spawner.h"

namespace rl {

namespace {

bool listed(const std::vector<BlockCoord>& blocks, BlockCoord b) {
  return std::find(blocks.begin(), blocks.end(), b) != blocks.end();
}

// Only reports. Such blocks drop out because buildBlocks walks the grid's own cells and never
// reaches them.
void warnAboutBlocksOutsideTheGrid(Game& game, const CityLayout& city, const CityPlan& plan) {
  for (const auto* list : {&city.parks, &city.plazas})
    for (BlockCoord b : *list)
      if (!plan.contains(b)) game.log().error("City block [{}, {}] is outside the grid; ignored", b.column, b.row);
}

void buildBlocks(CityKit& kit, const CityLayout& city, const CityPlan& plan) {
  Transform& blocks = kit.group("Blocks");
  // Building blocks draw from the kit's random stream as they are visited, so changing this
  // row-by-row order gives a different city for the same seed.
  for (int row = 0; row < city.grid.blocksZ; ++row)
    for (int column = 0; column < city.grid.blocksX; ++column) {
      const BlockCoord b{column, row};
      // A block listed as both park and plaza becomes a park, since parks are tested first.
      if (listed(city.parks, b)) buildPark(kit, city, plan, b, blocks);
      else if (listed(city.plazas, b)) buildPlaza(kit, city, plan, b, blocks);
      else buildBuildingBlock(kit, city, plan, b, blocks);
    }
}

void placeSpawnPoints(CityKit& kit, const CityLayout& city) {
  Transform& points = kit.group("Spawn points");
  for (size_t i = 0; i < city.spawnPoints.size(); ++i) {
    const SpawnPointLayout& where = city.spawnPoints[i];
    GameObject& point = kit.game().create("Spawner " + std::to_string(i), &points);
    point.setTag(kSpawnPointTag);
    point.transform().setLocalPosition(where.position);
    point.transform().setLocalRotation(Quat::angleAxis(where.heading, Vec3::up()));
  }
}

}  // namespace

GameObject& buildCity(Game& game, const CityLayout& city) {
  GameObject& root = game.create("City");
  CityKit kit(game, root.transform(), city.seed);
  const CityPlan plan(city.grid);
  warnAboutBlocksOutsideTheGrid(game, city, plan);

  buildGround(kit, city, plan);
  buildStreets(kit, city, plan);
  buildBlocks(kit, city, plan);
  buildStraight(kit, city, kit.group("Roads"));
  Transform& ramps = kit.group("Ramps");
  for (const RampLayout& ramp : city.ramps) buildRamp(kit, ramp, city.rampColor, ramps);
  placeSpawnPoints(kit, city);
  return root;
}

}  // namespace rl
