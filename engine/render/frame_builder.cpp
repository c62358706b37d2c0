/*
 * Turns the scene into plain data for the backends. buildFrameView comes first and fixes the
 * camera, light, fog and shadow box; collectDrawItems then builds a ViewVolume from that view and
 * tests each renderer's bounding sphere against it. A sphere is kept if it is in view or casts
 * into the shadow box, and the two answers travel separately on each item, because the shadow pass
 * and the forward pass each draw a different subset.
 */
#include "engine/render/frame_builder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game.h"
#include "engine/math/scalar.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality.h"
#include "engine/render/render_settings.h"

namespace rl {

namespace {

// Planes (a, b, c, d) with a*x + b*y + c*z + d >= 0 inside, taken from the rows
// of a view-projection matrix.
using Planes = std::array<Vec4, 6>;

// A point is inside when -w <= x, y, z <= w in clip space, so each plane is the w row plus or
// minus one axis row. Dividing all four parts by the normal's length makes the plane equation give
// a distance in world units, which sphereInside needs to compare with a radius.
Planes frustumPlanes(const Mat4& m) {
  auto row = [&](int r) { return Vec4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto add = [](Vec4 a, Vec4 b, float s) {
    return Vec4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
  };
  Planes p = {add(r3, r0, 1), add(r3, r0, -1), add(r3, r1, 1),
              add(r3, r1, -1), add(r3, r2, 1), add(r3, r2, -1)};
  for (Vec4& q : p) {
    float len = Vec3{q.x, q.y, q.z}.length();
    q = {q.x / len, q.y / len, q.z / len, q.w / len};
  }
  return p;
}

// Rejects a sphere only when it lies wholly outside one plane. A large sphere near a corner of the
// frustum can pass without being visible, so the test errs towards drawing.
bool sphereInside(const Planes& planes, Vec3 c, float r) {
  for (const Vec4& p : planes)
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
  return true;
}

// The light looks at a sphere that holds the part of the camera's view that
// gets shadows; casters up to one more sphere diameter towards the light are
// still caught.
ShadowView fitShadow(const Camera& cam, const Light& light, const QualityLevel& q, float aspect) {
  ShadowView s;
  s.mode = light.shadows();
  s.mapSize = q.shadowMapSize;
  s.distance = std::min(q.shadowDistance, cam.farClipPlane());
  s.strength = clamp01(light.shadowStrength());

  float d = s.distance;
  float tanV = std::tan(cam.fieldOfView() * kDeg2Rad * 0.5f);
  Vec3 camPos = cam.transform().position();
  Vec3 centre = camPos + cam.transform().forward() * (d * 0.5f);
  // Distance from the centre, halfway along the view, to a far corner of the shadowed part. With d
  // = 100, a 90 degree field of view (tanV = 1) and aspect 1 it is sqrt(2500 + 10000 * 2) = 150;
  // the camera itself is only d / 2 away, so it is inside too.
  float radius = std::sqrt(0.25f * d * d + (tanV * d) * (tanV * d) * (1 + aspect * aspect));

  Quat rot = light.transform().rotation();
  Vec3 fwd = rot * Vec3::forward(), right = rot * Vec3::right(), up = rot * Vec3::up();
  float pullBack = 2 * radius;
  Vec3 eye = centre - fwd * pullBack;
  // Moving the eye in whole texels keeps shadow edges from crawling as the camera moves.
  float texel = 2 * radius / float(s.mapSize);
  // Only the position across the light's view is rounded, not the depth along fwd. With radius 150
  // and a 1500-texel map a texel is 0.2 m, so er = 10.07 moves to 10.0.
  float er = dot(eye, right), eu = dot(eye, up);
  eye += right * (std::round(er / texel) * texel - er) + up * (std::round(eu / texel) * texel - eu);

  s.halfExtent = radius;
  // The eye sits two radii from the centre, so the sphere fills depths from one to three radii,
  // and the first radius of depth is left for casters between it and the light.
  s.depth = pullBack + radius;
  s.lightView = Mat4::view(eye, rot);
  s.lightViewProjection =
      Mat4::orthographic(-radius, radius, -radius, radius, 0, s.depth) * Mat4::toGlView(s.lightView);
  return s;
}

// Tests the sphere against the light's box grown by r on each side, so a caster that only reaches
// in with its edge is kept.
bool castsIntoShadow(const ShadowView& s, Vec3 centre, float r) {
  Vec3 p = s.lightView.transformPoint(centre);
  return std::abs(p.x) <= s.halfExtent + r && std::abs(p.y) <= s.halfExtent + r &&
         p.z <= s.depth + r && p.z >= -r;
}

}  // namespace

int DrawList::inViewCount() const {
  return static_cast<int>(std::count_if(items.begin(), items.end(), [](auto& i) { return i.inView; }));
}

int DrawList::shadowCasterCount() const {
  return static_cast<int>(
      std::count_if(items.begin(), items.end(), [](auto& i) { return i.castShadows; }));
}

// Walks from the transform up to its root, putting each parent on the left so that the child's own
// transform is applied to a point first.
Mat4 worldMatrix(const Transform& t) {
  Mat4 m = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
  for (const Transform* p = t.parent(); p; p = p->parent())
    m = Mat4::trs(p->localPosition(), p->localRotation(), p->localScale()) * m;
  return m;
}

FrameView buildFrameView(Game& game) {
  const RenderSettings& look = game.context().get<RenderSettings>();
  const QualityLevel& quality = game.context().get<QualitySettings>().current();
  FrameView v;
  v.screenSize = game.input().screenSize();
  v.skyTop = look.skyTop, v.skyHorizon = look.skyHorizon, v.skyBelowHorizon = look.skyBelowHorizon;
  v.ambientSky = look.ambientSky, v.ambientGround = look.ambientGround;
  v.msaaSamples = quality.msaaSamples;

  Camera* cam = Camera::main(game);
  // Sky and ambient colours are already set here; light, shadow and fog keep their defaults, and
  // hasCamera = false makes collectDrawItems leave the list empty.
  if (!cam) return v;
  float aspect = v.screenSize.y > 0 ? v.screenSize.x / v.screenSize.y : 1.f;
  v.hasCamera = true;
  v.view = cam->viewMatrix();
  v.projection = cam->projectionMatrix(aspect);
  v.viewProjection = v.projection * v.view;
  v.cameraPosition = cam->transform().position();
  v.farClip = cam->farClipPlane();

  v.fog = look.fog;
  v.fogColor = look.fogColor;
  v.fogEnd = std::min(look.fogEnd, v.farClip);
  // Keeps a fade of at least 40% of the fog's reach when the far clip cuts it short: with far clip
  // 100, settings of 80 to 300 become 60 to 100.
  v.fogStart = std::min(look.fogStart, 0.6f * v.fogEnd);

  if (Light* light = Light::main(game)) {
    v.hasLight = true;
    v.toLight = -(light->transform().forward());
    v.lightColor = light->color() * light->intensity();
    // Leaving the mode at None turns off both the caster test in ViewVolume and the backend's
    // shadow pass.
    if (light->shadows() != LightShadows::None) v.shadow = fitShadow(*cam, *light, quality, aspect);
  }
  return v;
}

// Without a camera the planes stay zero, and zero planes would accept every sphere, so inView and
// castsShadow check hasCamera_ first.
ViewVolume::ViewVolume(const FrameView& view)
    : hasCamera_(view.hasCamera),
      shadowPass_(view.shadow.mode != LightShadows::None),
      planes_(view.hasCamera ? frustumPlanes(view.viewProjection) : Planes{}),
      shadow_(view.shadow) {}

bool ViewVolume::inView(Vec3 centre, float radius) const { return hasCamera_ && sphereInside(planes_, centre, radius); }

bool ViewVolume::castsShadow(Vec3 centre, float radius) const {
  return hasCamera_ && shadowPass_ && castsIntoShadow(shadow_, centre, radius);
}

bool ViewVolume::sees(Vec3 centre, float radius) const { return inView(centre, radius) || castsShadow(centre, radius); }

void collectDrawItems(Game& game, const FrameView& view, DrawList& list) {
  list.items.clear();
  list.culled = 0;
  if (!view.hasCamera) return;
  const ViewVolume volume(view);
  game.forEachFound<MeshRenderer>([&](MeshRenderer& r) {
    if (!r.isVisible()) return;
    const Mesh& mesh = *r.mesh();
    Mat4 model = worldMatrix(r.transform());
    Vec3 centre = model.transformPoint(mesh.boundsCenter());
    // The largest axis scale is used so that the sphere still encloses the mesh when the axes are
    // scaled unevenly.
    float radius = mesh.boundsRadius() * model.maxScale();
    bool inView = volume.inView(centre, radius);
    bool casts = r.castShadows() && volume.castsShadow(centre, radius);
    const auto& materials = r.sharedMaterials();
    // Sub-meshes beyond the material list are not drawn, but a renderer without materials still
    // gets one slot: 3 sub-meshes with 2 materials give 2 items, with none they give 1.
    int slots = std::min<int>(mesh.subMeshCount(), std::max<int>(1, int(materials.size())));
    // The bounds cover the whole mesh, so its slots are kept or culled together.
    if (!inView && !casts) {
      list.culled += slots;
      return;
    }
    for (int i = 0; i < slots; ++i) {
      // An empty slot still draws, in plain white with no emission.
      const Material* m = i < int(materials.size()) ? materials[i].get() : nullptr;
      DrawItem item;
      item.mesh = r.mesh();
      item.subMesh = i;
      item.model = model;
      item.color = m ? m->drawnColor() : Color::white();
      item.emission = m ? m->drawnEmission() : Color::black();
      item.inView = inView;
      item.castShadows = casts;
      item.receiveShadows = r.receiveShadows();
      list.items.push_back(std::move(item));
    }
  });
}

}  // namespace rl
