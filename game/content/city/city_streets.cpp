// The streets of the grid: asphalt strips (crossing strips overlap at the
// intersections, in one colour, so the overlap never shows) and the white
// markings: dashed centre lines along each stretch between two intersections
// and a zebra crossing at both ends of every stretch.
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/content/city/city_pieces.h"

namespace rl {

namespace {

constexpr float kDashLength = 3, kDashGap = 3, kLineWidth = 0.15f;
constexpr float kCrossingDepth = 3, kStripeWidth = 0.5f, kStripePitch = 1.0f, kCrossingInset = 0.5f;

// One stretch of street between two intersections, in its own frame:
// u runs along the street from `from` to `to`, v across it from its centre line.
struct Stretch {
  Vec3 origin;    // world point at u = 0, v = 0
  Quat rotation;  // turns the stretch's frame (u along +z, v along +x) into the world
  float from, to;
  float width;

  Vec3 at(float u, float v) const { return origin + rotation * Vec3{v, kMarkingHeight, u}; }
};

void addDashes(MeshBuilder& marks, const Stretch& s) {
  const MeshData dash = planeData({kLineWidth, kDashLength});
  const float start = s.from + kCrossingDepth + 2 * kCrossingInset, end = s.to - kCrossingDepth - 2 * kCrossingInset;
  for (float u = start; u + kDashLength <= end; u += kDashLength + kDashGap)
    marks.add(dash, 0, s.at(u + kDashLength / 2, 0), s.rotation);
}

void addCrossing(MeshBuilder& marks, const Stretch& s, float u) {
  const MeshData stripe = planeData({kStripeWidth, kCrossingDepth});
  const float half = s.width / 2 - 1;
  for (float v = -half + kStripeWidth / 2; v <= half; v += kStripePitch) marks.add(stripe, 0, s.at(u, v), s.rotation);
}

void addStretch(MeshBuilder& marks, const Stretch& s) {
  addDashes(marks, s);
  addCrossing(marks, s, s.from + kCrossingInset + kCrossingDepth / 2);
  addCrossing(marks, s, s.to - kCrossingInset - kCrossingDepth / 2);
}

}  // namespace

void buildStreets(CityKit& kit, const CityLayout& city, const CityPlan& plan) {
  const CityGrid& g = plan.grid();
  const float w = g.streetWidth;
  const Vec2 lo = plan.minCorner(), hi = plan.maxCorner();
  const Quat alongX = Quat::angleAxis(90, Vec3::up());
  MeshBuilder asphalt, marks;

  for (int i = 0; i <= g.blocksX; ++i) {
    float x = plan.streetX(i);
    asphalt.add(planeData({w, plan.depth()}), 0, {x, 0, (lo.y + hi.y) / 2});
    for (int j = 0; j < g.blocksZ; ++j)
      addStretch(marks, {{x, 0, 0}, Quat::identity(), plan.streetZ(j) + w / 2, plan.streetZ(j + 1) - w / 2, w});
  }
  for (int j = 0; j <= g.blocksZ; ++j) {
    float z = plan.streetZ(j);
    asphalt.add(planeData({w, plan.width()}), 0, {(lo.x + hi.x) / 2, 0, z}, alongX);
    for (int i = 0; i < g.blocksX; ++i)
      addStretch(marks, {{0, 0, z}, alongX, plan.streetX(i) + w / 2, plan.streetX(i + 1) - w / 2, w});
  }

  Transform& streets = kit.group("Streets");
  kit.visual("Asphalt", streets, asphalt.build("Asphalt"), {kit.material(city.asphaltColor)}, {});
  GameObject& markings = kit.visual("Markings", streets, marks.build("Markings"), {kit.material(city.markingColor)}, {});
  markings.getComponent<MeshRenderer>()->setCastShadows(false);
}

}  // namespace rl
