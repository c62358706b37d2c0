/*
 * Draws a piece into a small RGBA picture on the CPU. The meshes are first collected as coloured
 * triangles in one view frame, then fitTo finds the scale and centre that place them all in the
 * square, and raster fills them one by one. The triangles share a depth buffer, so overlapping
 * parts come out right whatever order they are drawn in.
 */
#include "game/workshop/piece_icon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace rl {

namespace {

// The view: the piece turned so its front-left faces the viewer, seen from a
// little above. The viewer looks along +Z of the view frame.
const Quat kView = Quat::fromEuler(25, 0, 0) * Quat::fromEuler(0, 145, 0);
// Points from the surface towards the light, in the view frame: the negative z is the viewer's
// side, since the viewer looks along +Z.
const Vec3 kLight = Vec3{-0.4f, 0.7f, -0.6f}.normalized();
constexpr float kMargin = 0.1f;  // of the picture, on each side

struct Triangle {
  Vec3 a, b, c;  // in the view frame
  Color color;
};

// Sub-meshes beyond the last material reuse it: with two materials, sub-mesh 3 takes material 1. A
// missing material draws white.
Color materialColor(const MeshRenderer& renderer, int subMesh) {
  const std::vector<MaterialPtr>& materials = renderer.sharedMaterials();
  if (materials.empty()) return Color::white();
  const MaterialPtr& m = materials[std::min<size_t>(static_cast<size_t>(subMesh), materials.size() - 1)];
  return m ? m->color() : Color::white();
}

void collect(const GameObject& piece, const MeshRenderer& renderer, std::vector<Triangle>& out) {
  const MeshPtr& mesh = renderer.mesh();
  if (!mesh) return;
  const MeshData& data = mesh->data();
  const Transform& from = renderer.transform();
  const Transform& root = piece.transform();
  // Goes from mesh space to world, then into the piece's own frame, then to the view, so where the
  // bike stands and how it is turned do not alter the icon.
  auto toView = [&](uint32_t i) { return kView * root.inverseTransformPoint(from.transformPoint(data.positions[i])); };
  // A mesh that lists no sub-meshes is drawn as a single one covering all its indices.
  const int subMeshes = std::max(1, mesh->subMeshCount());
  for (int s = 0; s < subMeshes; ++s) {
    const uint32_t first = mesh->subMeshCount() ? mesh->subMesh(s).firstIndex : 0;
    const uint32_t count = mesh->subMeshCount() ? mesh->subMesh(s).indexCount : static_cast<uint32_t>(data.indices.size());
    const Color color = materialColor(renderer, s);
    // Both bounds matter: the first stops at the sub-mesh's end and drops an incomplete last
    // triangle, the second keeps the reads inside the index array.
    for (uint32_t i = first; i + 2 < first + count && i + 2 < data.indices.size(); i += 3)
      out.push_back({toView(data.indices[i]), toView(data.indices[i + 1]), toView(data.indices[i + 2]), color});
  }
}

struct Fit {
  float scale = 1;
  Vec2 centre;
};

Fit fitTo(const std::vector<Triangle>& triangles, int pixels) {
  float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
  for (const Triangle& t : triangles)
    for (const Vec3& p : {t.a, t.b, t.c}) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  // The small floor avoids dividing by zero when all points fall on one spot in the view.
  const float extent = std::max({maxX - minX, maxY - minY, 1e-4f});
  return {pixels * (1 - 2 * kMargin) / extent, {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f}};
}

// Twice the signed area of the triangle a, b, p; the sign tells on which side of the line a-b the
// point lies. For (0,0), (2,0), (0,2) it gives 4.
float edge(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Adding a half rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

/// Draws one triangle into the picture, nearest surface winning.
void raster(const Triangle& t, const Fit& fit, int pixels, std::vector<float>& depth, Sprite& out) {
  auto screen = [&](Vec3 p) {
    // Picture rows run downwards while y in the view runs up, hence the swapped sign.
    return Vec2{(p.x - fit.centre.x) * fit.scale + pixels * 0.5f, pixels * 0.5f - (p.y - fit.centre.y) * fit.scale};
  };
  const Vec2 a = screen(t.a), b = screen(t.b), c = screen(t.c);
  const float area = edge(a, b, c);
  // A triangle seen edge-on covers no pixels, and its area is the divisor of the weights below.
  if (std::abs(area) < 1e-6f) return;
  Vec3 normal = cross(t.b - t.a, t.c - t.a).normalized();
  if (normal.z > 0) normal = -normal;  // shade the side that faces the viewer
  // Ranges from 0.35 for sides turned away from the light to 1 for those facing it, so shaded
  // sides keep some of their colour.
  const float light = 0.35f + 0.65f * std::max(0.f, dot(normal, kLight));
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
  const int x1 = std::min(pixels - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
  const int y1 = std::min(pixels - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const Vec2 p{x + 0.5f, y + 0.5f};
      // Each weight belongs to the corner opposite its edge, and together they add up to 1.
      // Dividing by the signed area makes them positive inside for either winding, so back faces
      // are drawn too.
      const float w0 = edge(b, c, p) / area, w1 = edge(c, a, p) / area, w2 = edge(a, b, p) / area;
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      const float z = w0 * t.a.z + w1 * t.b.z + w2 * t.c.z;
      float& nearest = depth[static_cast<size_t>(y * pixels + x)];
      // Smaller z is nearer; at equal depth the triangle drawn first stays.
      if (z >= nearest) continue;
      nearest = z;
      uint8_t* px = &out.rgba[static_cast<size_t>(y * pixels + x) * 4];
      px[0] = channel(t.color.r * light);
      px[1] = channel(t.color.g * light);
      px[2] = channel(t.color.b * light);
      px[3] = 255;
    }
}

}  // namespace

SpritePtr renderPieceIcon(const GameObject& piece, int pixels) {
  // The limits also keep the pixels * pixels * 4 below well within an int: 512 gives 1,048,576.
  pixels = std::clamp(pixels, 8, 512);
  auto sprite = std::make_shared<Sprite>();
  sprite->name = piece.name();
  sprite->width = sprite->height = pixels;
  sprite->rgba.assign(static_cast<size_t>(pixels * pixels * 4), 0);
  std::vector<Triangle> triangles;
  for (const MeshRenderer* renderer : piece.getComponentsInChildren<MeshRenderer>(true)) collect(piece, *renderer, triangles);
  // The picture is still all zeros here, so it is transparent; fitTo must not be given an empty
  // list.
  if (triangles.empty()) return sprite;
  const Fit fit = fitTo(triangles, pixels);
  std::vector<float> depth(static_cast<size_t>(pixels * pixels), std::numeric_limits<float>::max());
  for (const Triangle& t : triangles) raster(t, fit, pixels, depth, *sprite);
  return sprite;
}

}  // namespace rl
