// Ramps: prisms whose side profile is a slope up, an optional flat top and
// either a vertical drop or a slope down. The collider is a triangle mesh made
// from the very triangles that are drawn, so the ride matches the look.
#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/city/city_pieces.h"

namespace rl {

namespace {

// Side profile in the ramp's frame: (z along the heading, y up), from the
// low front edge round to the back, floor last; z is centred on the footprint.
std::vector<Vec2> profile(const RampLayout& r) {
  const float total = r.length + r.table + (r.landing ? r.length : 0);
  const float z0 = -total / 2, top = z0 + r.length, back = top + r.table;
  std::vector<Vec2> points{{z0, 0}, {top, r.height}};
  if (r.table > 0) points.push_back({back, r.height});
  points.push_back(r.landing ? Vec2{back + r.length, 0} : Vec2{back, 0});
  return points;
}

class PrismBuilder {
 public:
  void triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 normal) {
    // Drawn faces run clockwise seen from the front in the engine's frame.
    if (dot(cross(b - a, c - a), normal) < 0) std::swap(b, c);
    for (Vec3 p : {a, b, c}) {
      data_.indices.push_back(static_cast<uint32_t>(data_.positions.size()));
      data_.positions.push_back(p);
      data_.normals.push_back(normal);
    }
  }
  MeshData take() { return std::move(data_); }

 private:
  MeshData data_;
};

// The profile (convex, wound round its edge) swept across `width` along x.
MeshData prism(const std::vector<Vec2>& outline, float width) {
  PrismBuilder b;
  const float hx = width / 2;
  auto at = [](float x, Vec2 p) { return Vec3{x, p.y, p.x}; };
  const size_t n = outline.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 p = outline[i], q = outline[(i + 1) % n];
    Vec2 edge = q - p;
    // The outline runs clockwise in (z, y) seen from +x, so the outside is to the edge's left.
    Vec3 normal = Vec3{0, edge.x, -edge.y}.normalized();
    b.triangle(at(-hx, p), at(hx, p), at(hx, q), normal);
    b.triangle(at(-hx, p), at(hx, q), at(-hx, q), normal);
  }
  for (float side : {-1.f, 1.f})
    for (size_t i = 1; i + 1 < n; ++i)
      b.triangle(at(side * hx, outline[0]), at(side * hx, outline[i]), at(side * hx, outline[i + 1]), {side, 0, 0});
  return b.take();
}

std::shared_ptr<TriangleMesh> collisionMesh(const MeshData& data) {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = data.positions;
  mesh->indices = data.indices;
  return mesh;
}

}  // namespace

void buildRamp(CityKit& kit, const RampLayout& ramp, Color color, Transform& parent) {
  MeshData shape = prism(profile(ramp), ramp.width);
  GameObject& object = kit.visual("Ramp", parent, Mesh::fromData(shape, "Ramp"), {kit.material(color)},
                                  {ramp.position.x, 0, ramp.position.y}, Quat::angleAxis(ramp.heading, Vec3::up()));
  object.setTag("Ground");
  object.addComponent<MeshCollider>().setMesh(collisionMesh(shape));
}

}  // namespace rl
