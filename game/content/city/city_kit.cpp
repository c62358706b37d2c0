/*
 * Creates the objects that the city's builders ask for and gives them their meshes, colliders and
 * surfaces. Drawn pieces go through visual(), which solidBox() extends with a collider, while
 * surfacePad() makes ground that has a collider and no renderer. Materials come from a cache that
 * lasts as long as the kit.
 */
#include "game/content/city/city_kit.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physic_material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/bike/ground_surface.h"

namespace rl {

// The key is the exact four components, so colours that differ in any of them, alpha included, get
// separate materials. Changing a returned material changes every piece that shares it.
MaterialPtr CityKit::material(Color color) {
  auto key = std::make_tuple(color.r, color.g, color.b, color.a);
  auto it = materials_.find(key);
  if (it != materials_.end()) return it->second;
  auto made = std::make_shared<Material>("City", color);
  materials_.emplace(key, made);
  return made;
}

Transform& CityKit::group(std::string name) {
  return game_.create(std::move(name), &root_).transform();
}

GameObject& CityKit::visual(std::string name, Transform& parent, MeshPtr mesh,
                            std::vector<MaterialPtr> materials, Vec3 position, Quat rotation) {
  GameObject& object = game_.create(std::move(name), &parent);
  object.transform().setLocalPosition(position);
  object.transform().setLocalRotation(rotation);
  object.addComponent<MeshRenderer>(std::move(mesh), std::move(materials));
  return object;
}

GameObject& CityKit::solidBox(std::string name, Transform& parent, Vec3 size, Vec3 center, Color color,
                              Quat rotation) {
  GameObject& object = visual(std::move(name), parent, boxMesh(size), {material(color)}, center, rotation);
  // The collider sits on the same object as the mesh, so it takes the box's position and rotation
  // and needs only the size.
  object.addComponent<BoxCollider>().setSize(size);
  return object;
}

GameObject& CityKit::surfacePad(std::string name, Transform& parent, Vec2 size, Vec3 center,
                                const SurfaceLayout& surface) {
  GameObject& object = game_.create(std::move(name), &parent);
  object.setTag("Ground");
  object.transform().setPosition(center);
  auto& collider = object.addComponent<MeshCollider>();
  // The quad spans x and z, so size.y is its extent along z.
  collider.setMesh(TriangleMesh::quad(size.x, size.y));
  // Multiplied with the tyres' own pair, so the surface sets the grip.
  auto material = std::make_shared<PhysicMaterial>();
  material->staticFriction = surface.staticFriction;
  material->dynamicFriction = surface.dynamicFriction;
  material->frictionCombine = PhysicMaterialCombine::Multiply;
  collider.setMaterial(std::move(material));
  object.addComponent<GroundSurface>().rollingResistance = surface.rollingResistance;
  return object;
}

}  // namespace rl
