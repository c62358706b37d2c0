// The long straight: a wide road leaving the grid, with solid edge lines, a
// dashed centre line, street lamps on both sides and a row of trees beyond them.
#include <cmath>

#include "engine/math/scalar.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/content/city/city_pieces.h"

namespace rl {

namespace {

// The road lies just above the grass it crosses.
constexpr float kRoadHeight = 0.03f;
constexpr float kLampHeight = 8;

// Unit vector in (x, z). Heading 180 gives (0, -1), so the default straight runs from z = -236 to
// z = -1436.
Vec2 direction(float heading) {
  return {std::sin(heading * kDeg2Rad), std::cos(heading * kDeg2Rad)};
}

// The pole and arm use material slot 0 and the lamp head slot 1, matching the {pole, lamp} list in
// addLamps. The arm spans 0 to 2.2 m from the pole along z; the sign of armToRoad picks the
// direction.
MeshPtr lampMesh(float armToRoad) {
  MeshBuilder mesh;
  mesh.add(cylinderData(0.12f, kLampHeight, 10), 0, {0, kLampHeight / 2, 0});
  mesh.add(boxData({0.12f, 0.12f, 2.2f}), 0, {0, kLampHeight - 0.1f, armToRoad * 1.1f});
  mesh.add(boxData({0.4f, 0.18f, 0.8f}), 1, {0, kLampHeight - 0.25f, armToRoad * 2.1f});
  return mesh.build("Lamp");
}

void addLamps(CityKit& kit, const CityLayout& city, Transform& parent, Quat rotation) {
  const StraightLayout& s = city.straight;
  // Besides meaning no lamps, this guards the loop below, which would never end with a zero or
  // negative step.
  if (s.lampSpacing <= 0) return;
  auto pole = kit.material(city.wallColor);
  auto lamp = std::make_shared<Material>("Lamp", Color{1, 0.95f, 0.8f});
  lamp->setColor(Material::kEmissionColor, Color{1, 0.9f, 0.6f});
  lamp->enableKeyword(Material::kEmissionKeyword);
  const Vec2 forward = direction(s.heading), right{forward.y, -forward.x};
  // The lamp's arm points along its local +z; each side turns it towards the road.
  const Quat towardsRoadFromRight = rotation * Quat::angleAxis(-90, Vec3::up());
  const Quat towardsRoadFromLeft = rotation * Quat::angleAxis(90, Vec3::up());
  const MeshPtr mesh = lampMesh(1);
  // Starting half a spacing in leaves equal gaps at both ends when the length is a multiple of the
  // spacing: 1200 m at 40 m gives pairs at 20, 60, ... 1180. Posts stand 1.5 m outside the road,
  // so the head's centre hangs 0.6 m inside its edge.
  for (float along = s.lampSpacing / 2; along < s.length; along += s.lampSpacing)
    for (float side : {-1.f, 1.f}) {
      const Vec2 at = s.start + forward * along + right * (side * (s.width / 2 + 1.5f));
      GameObject& post = kit.visual("Lamp", parent, mesh, {pole, lamp}, {at.x, 0, at.y},
                                    side > 0 ? towardsRoadFromRight : towardsRoadFromLeft);
      // Only the pole is solid; the arm and head overhead get no collider. The centre is raised by
      // half the height because the post's origin is at its foot.
      auto& solid = post.addComponent<BoxCollider>();
      solid.setSize({0.3f, kLampHeight, 0.3f});
      solid.setCenter({0, kLampHeight / 2, 0});
    }
}

}  // namespace

Vec2 straightEnd(const StraightLayout& s) { return s.start + direction(s.heading) * s.length; }

void buildStraight(CityKit& kit, const CityLayout& city, Transform& parent) {
  const StraightLayout& s = city.straight;
  if (s.length <= 0 || s.width <= 0) return;
  Transform& road = kit.game().create("Straight", &parent).transform();
  // The road and marking meshes are centred on their own origin, so they are placed at the
  // midpoint, not at the start.
  const Vec2 mid = (s.start + straightEnd(s)) * 0.5f;
  const Quat rotation = Quat::angleAxis(s.heading, Vec3::up());
  kit.visual("Asphalt", road, planeMesh({s.width, s.length}), {kit.material(city.asphaltColor)},
             {mid.x, kRoadHeight, mid.y}, rotation);

  // Markings in the road's own frame: x across, z along from its middle.
  MeshBuilder marks;
  const float y = kRoadHeight + kMarkingHeight;
  for (float side : {-1.f, 1.f}) marks.add(planeData({0.2f, s.length}), 0, {side * (s.width / 2 - 0.6f), 0, 0});
  // Dashes are 4 m long with 4 m gaps; z is a dash's near end, hence the + 2 to its centre. For
  // 1200 m they run from -598 to 598.
  for (float z = -s.length / 2 + 2; z + 3 < s.length / 2; z += 8) marks.add(planeData({0.15f, 4}), 0, {0, 0, z + 2});
  GameObject& lines = kit.visual("Markings", road, marks.build("Markings"), {kit.material(city.markingColor)},
                                 {mid.x, y, mid.y}, rotation);
  lines.getComponent<MeshRenderer>()->setCastShadows(false);

  addLamps(kit, city, road, rotation);
  const Vec2 forward = direction(s.heading), right{forward.y, -forward.x};
  // The side * 7 shift staggers the two rows: the first pair stands at 8 m on the left and 22 m on
  // the right. Trees keep 9 to 16 m from the road's edge, well behind the lamp posts.
  for (float along = 15; along < s.length; along += 30)
    for (float side : {-1.f, 1.f}) {
      const float out = s.width / 2 + kit.random().range(9.f, 16.f);
      addTree(kit, city.park, s.start + forward * (along + side * 7) + right * (side * out), road);
    }
}

}  // namespace rl
