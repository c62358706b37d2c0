// Blocks of buildings. Each block is a sidewalk slab whose inner square is
// split into one, two or four lots; each lot holds a box building, taller
// towards the middle of the city, with windows, a roof cap and, on the tall
// ones, a plant room on the roof. One drawn mesh per building (slots: walls,
// windows, roof) and one box collider for its walls.
#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/content/city/city_pieces.h"

namespace rl {

namespace {

enum Slot { kWalls = 0, kWindows = 1, kRoof = 2 };

struct Lot {
  Vec2 center;
  Vec2 size;
};

// The lots of a square of `side` metres around `center`, `gap` apart.
std::vector<Lot> splitIntoLots(Random& random, Vec2 center, float side, float gap) {
  const float half = (side - gap) / 2, offset = (side + gap) / 4;
  switch (random.range(0, 5)) {
    case 0: return {{center, {side, side}}};
    case 1: return {{center + Vec2{-offset, 0}, {half, side}}, {center + Vec2{offset, 0}, {half, side}}};
    case 2: return {{center + Vec2{0, -offset}, {side, half}}, {center + Vec2{0, offset}, {side, half}}};
    default: {
      std::vector<Lot> lots;
      for (float dx : {-offset, offset})
        for (float dz : {-offset, offset}) lots.push_back({center + Vec2{dx, dz}, {half, half}});
      return lots;
    }
  }
}

// Taller towards the middle of the city, in whole floors.
float buildingHeight(Random& random, const BuildingStyle& style, const CityPlan& plan, Vec2 at) {
  const float reach = std::max(plan.width(), plan.depth()) / 2;
  const float fromMiddle = std::clamp(at.length() / reach, 0.f, 1.f);
  const float tallest = lerp(style.maxHeight, style.minHeight * 1.5f, std::pow(fromMiddle, 0.7f));
  const float height = std::max(style.minHeight, tallest * random.range(0.45f, 1.f));
  return std::max(1.f, std::floor(height / style.floorHeight)) * style.floorHeight;
}

// Windows on the face whose outward normal is `normal` (a unit x or z vector).
// Low buildings get separate windows, taller ones continuous bands of glass.
void addWindows(MeshBuilder& mesh, Vec3 size, Vec3 normal, float floorHeight, bool bands) {
  const bool facesX = normal.x != 0;
  const float faceLength = facesX ? size.z : size.x;
  const float depthOut = (facesX ? size.x : size.z) / 2;
  if (faceLength < 4) return;
  const int floors = static_cast<int>(std::round(size.y / floorHeight));
  auto pane = [&](float along, float width, float y, float height) {
    Vec3 paneSize = facesX ? Vec3{0.1f, height, width} : Vec3{width, height, 0.1f};
    Vec3 at = normal * (depthOut + 0.02f) + (facesX ? Vec3{0, y, along} : Vec3{along, y, 0});
    mesh.add(boxData(paneSize), kWindows, at);
  };
  const float usable = faceLength - 1.6f;
  pane(0, usable, 1.5f, 2.0f);  // shop fronts on the ground floor
  for (int floor = 1; floor < floors; ++floor) {
    const float y = floor * floorHeight + 0.55f * floorHeight;
    const float h = 0.48f * floorHeight;
    if (bands) {
      pane(0, usable, y, h);
      continue;
    }
    const int count = std::max(1, static_cast<int>(usable / 3.2f));
    const float pitch = usable / count;
    for (int i = 0; i < count; ++i) pane(-usable / 2 + pitch * (i + 0.5f), 1.4f, y, h);
  }
}

MeshPtr buildingMesh(Random& random, Vec3 size, float floorHeight) {
  MeshBuilder mesh;
  mesh.add(boxData(size), kWalls, {0, size.y / 2, 0});
  mesh.add(boxData({size.x + 0.4f, 0.5f, size.z + 0.4f}), kRoof, {0, size.y + 0.25f, 0});
  const bool bands = size.y > 7 * floorHeight || random.value() < 0.3f;
  for (Vec3 normal : {Vec3::right(), Vec3::left(), Vec3::forward(), Vec3::back()})
    addWindows(mesh, size, normal, floorHeight, bands);
  if (size.y > 25) {
    Vec3 room{size.x * random.range(0.3f, 0.5f), 3.f, size.z * random.range(0.3f, 0.5f)};
    Vec3 at{size.x * random.range(-0.15f, 0.15f), size.y + 0.5f + room.y / 2, size.z * random.range(-0.15f, 0.15f)};
    mesh.add(boxData(room), kRoof, at);
  }
  return mesh.build("Building");
}

void addBuilding(CityKit& kit, const BuildingStyle& style, const CityPlan& plan, const Lot& lot, Transform& parent) {
  Random& random = kit.random();
  const float setback = random.range(0.f, 1.5f);
  const Vec2 footprint{std::max(4.f, lot.size.x - 2 * setback), std::max(4.f, lot.size.y - 2 * setback)};
  const Vec3 size{footprint.x, buildingHeight(random, style, plan, lot.center), footprint.y};
  const Color wall = style.wallColors[random.range(0, static_cast<int>(style.wallColors.size()))];

  GameObject& building = kit.visual("Building", parent, buildingMesh(random, size, style.floorHeight),
                                    {kit.material(wall), kit.material(style.windowColor), kit.material(style.roofColor)},
                                    {lot.center.x, kSlabHeight, lot.center.y});
  auto& walls = building.addComponent<BoxCollider>();
  walls.setSize(size);
  walls.setCenter({0, size.y / 2, 0});
}

}  // namespace

void buildBuildingBlock(CityKit& kit, const CityLayout& city, const CityPlan& plan, BlockCoord block,
                        Transform& parent) {
  const CityGrid& g = plan.grid();
  const Vec2 c = plan.blockCenter(block);
  Transform& group = kit.game().create("Block", &parent).transform();
  kit.visual("Sidewalk", group, boxMesh({g.blockSize, kSlabHeight, g.blockSize}), {kit.material(city.sidewalkColor)},
             {c.x, kSlabHeight / 2, c.y});
  const float inner = g.blockSize - 2 * g.sidewalkWidth;
  for (const Lot& lot : splitIntoLots(kit.random(), c, inner, city.buildings.lotGap))
    addBuilding(kit, city.buildings, plan, lot, group);
}

}  // namespace rl
