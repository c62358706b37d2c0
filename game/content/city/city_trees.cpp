// Trees: a trunk (solid up to the crown) and one or two round crowns, drawn
// as one mesh with a trunk slot and a leaf slot.
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/primitives.h"
#include "game/content/city/city_pieces.h"

namespace rl {

void addTree(CityKit& kit, const ParkStyle& style, Vec2 at, Transform& parent) {
  Random& random = kit.random();
  const float trunkHeight = random.range(2.6f, 3.6f);
  const float crown = random.range(1.6f, 2.5f);
  MeshBuilder mesh;
  mesh.add(cylinderData(0.22f, trunkHeight, 10), 0, {0, trunkHeight / 2, 0});
  mesh.add(sphereData(crown, 14, 10), 1, {0, trunkHeight + crown * 0.7f, 0});
  if (random.value() < 0.5f) {
    const float top = crown * 0.7f;
    mesh.add(sphereData(top, 12, 8), 1, {random.range(-0.5f, 0.5f), trunkHeight + crown * 1.3f + top * 0.3f, 0});
  }
  const Color leaves = style.leafColors[random.range(0, static_cast<int>(style.leafColors.size()))];
  GameObject& tree = kit.visual("Tree", parent, mesh.build("Tree"),
                                {kit.material(style.trunkColor), kit.material(leaves)}, {at.x, 0, at.y},
                                Quat::angleAxis(random.range(0.f, 360.f), Vec3::up()));
  auto& trunk = tree.addComponent<BoxCollider>();
  trunk.setSize({0.45f, trunkHeight, 0.45f});
  trunk.setCenter({0, trunkHeight / 2, 0});
}

}  // namespace rl
