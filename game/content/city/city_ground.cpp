// The ground under everything: one flat triangle mesh at y = 0 (rays and wheel
// contacts on triangles stay exact however far from the middle, where a huge
// box loses them), the grass drawn around the city (never under the streets, so no two surfaces
// share a plane), and low walls around the whole area.
#include <algorithm>
#include <vector>

#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/content/city/city_pieces.h"

namespace rl {

namespace {

struct Area {
  Vec2 min, max;
  Vec2 center() const { return (min + max) * 0.5f; }
  Vec2 size() const { return max - min; }
};

void addPlane(MeshBuilder& mesh, const Area& a, float y) {
  if (a.size().x <= 0 || a.size().y <= 0) return;
  mesh.add(planeData({a.size().x, a.size().y}), 0, {a.center().x, y, a.center().y});
}

// The four grass pieces around the grid's rectangle.
MeshPtr grassAround(const CityPlan& plan, float groundSize) {
  const float g = groundSize / 2;
  const Vec2 lo = plan.minCorner(), hi = plan.maxCorner();
  MeshBuilder mesh;
  addPlane(mesh, {{-g, hi.y}, {g, g}}, 0);
  addPlane(mesh, {{-g, -g}, {g, lo.y}}, 0);
  addPlane(mesh, {{-g, lo.y}, {lo.x, hi.y}}, 0);
  addPlane(mesh, {{hi.x, lo.y}, {g, hi.y}}, 0);
  return mesh.build("Grass");
}

// The rectangle holding the grid and the straight, widened by the margin.
Area playArea(const CityLayout& city, const CityPlan& plan) {
  Area a{plan.minCorner(), plan.maxCorner()};
  const Vec2 ends[] = {city.straight.start, straightEnd(city.straight)};
  for (Vec2 p : ends) {
    a.min = {std::min(a.min.x, p.x - city.straight.width), std::min(a.min.y, p.y - city.straight.width)};
    a.max = {std::max(a.max.x, p.x + city.straight.width), std::max(a.max.y, p.y + city.straight.width)};
  }
  const float limit = city.groundSize / 2 - 1;  // the walls stand on the ground
  a.min = {std::max(a.min.x - city.borderMargin, -limit), std::max(a.min.y - city.borderMargin, -limit)};
  a.max = {std::min(a.max.x + city.borderMargin, limit), std::min(a.max.y + city.borderMargin, limit)};
  return a;
}

/// Lawns outside the grid, as drawn by grassAround, less the straight's road
/// (an axis-aligned straight, as the city has). They lie a centimetre above
/// the ground so the wheels on them touch only them.
void buildGrassPads(CityKit& kit, const CityLayout& city, const CityPlan& plan) {
  constexpr float kPadHeight = 0.01f;
  Transform& pads = kit.group("Grass");
  const float g = city.groundSize / 2;
  const Vec2 lo = plan.minCorner(), hi = plan.maxCorner();
  const StraightLayout& s = city.straight;
  const Vec2 end = straightEnd(s);
  const float roadMin = std::min(s.start.x, end.x) - s.width / 2, roadMax = std::max(s.start.x, end.x) + s.width / 2;
  const float roadFar = std::min(s.start.y, end.y);
  std::vector<Area> lawns{{{-g, hi.y}, {g, g}},          {{-g, lo.y}, {lo.x, hi.y}}, {{hi.x, lo.y}, {g, hi.y}},
                          {{-g, -g}, {roadMin, lo.y}},  {{roadMax, -g}, {g, lo.y}}, {{roadMin, -g}, {roadMax, roadFar}}};
  for (const Area& a : lawns) {
    if (a.size().x <= 0 || a.size().y <= 0) continue;
    kit.surfacePad("Lawn", pads, a.size(), {a.center().x, kPadHeight, a.center().y}, city.grass);
  }
}

void buildBorder(CityKit& kit, const CityLayout& city, const CityPlan& plan) {
  Transform& walls = kit.group("Border");
  const Area a = playArea(city, plan);
  const float h = city.borderHeight, t = 1;
  const Vec2 c = a.center(), s = a.size();
  kit.solidBox("Wall N", walls, {s.x + t, h, t}, {c.x, h / 2, a.max.y}, city.wallColor);
  kit.solidBox("Wall S", walls, {s.x + t, h, t}, {c.x, h / 2, a.min.y}, city.wallColor);
  kit.solidBox("Wall W", walls, {t, h, s.y + t}, {a.min.x, h / 2, c.y}, city.wallColor);
  kit.solidBox("Wall E", walls, {t, h, s.y + t}, {a.max.x, h / 2, c.y}, city.wallColor);
}

}  // namespace

void buildGround(CityKit& kit, const CityLayout& city, const CityPlan& plan) {
  GameObject& ground = kit.game().create("Ground", &kit.group("Terrain"));
  ground.setTag("Ground");
  ground.addComponent<MeshCollider>().setMesh(TriangleMesh::quad(city.groundSize, city.groundSize));
  ground.addComponent<MeshRenderer>(grassAround(plan, city.groundSize),
                                    std::vector<MaterialPtr>{kit.material(city.grassColor)});
  buildGrassPads(kit, city, plan);
  buildBorder(kit, city, plan);
}

}  // namespace rl
