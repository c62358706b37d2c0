/*
 * Paints the city layout into an RGBA image, working in world metres and leaving the conversion to
 * pixels to one canvas class. A rectangle, usually from cityMapArea, goes into renderCityMap with
 * a scale. The canvas only refers to the sprite it fills, so the sprite must outlive it. Shapes
 * overwrite each other without blending, so the order of painting decides what shows. Block
 * positions come from CityPlan, as they do for the 3D builders, which keeps the picture in line
 * with the built city.
 */
#include "game/content/city/city_map.h"

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"
#include "game/content/city/city_plan.h"

namespace rl {
namespace {

constexpr int kMaxMapPixels = 2048;
constexpr Color kBuildingColor{0.55f, 0.53f, 0.50f};
constexpr Color kRampColor{0.95f, 0.55f, 0.15f};

/// Draws into RGBA pixels with world coordinates.
class MapCanvas {
 public:
  MapCanvas(Sprite& sprite, const MapArea& area, float metresPerPixel)
      : sprite_(sprite), area_(area), metresPerPixel_(metresPerPixel) {}

  /// Fills the axis-aligned world rectangle [min, max] (x, z).
  void fill(Vec2 min, Vec2 max, Color c) {
    // Rows grow downwards while z grows upwards, so the first row comes from max.y. Both end
    // pixels are painted, and the loops clip to the sprite, so the rectangle may lie partly
    // outside it.
    int x0 = column(min.x), x1 = column(max.x), y0 = row(max.y), y1 = row(min.y);
    for (int y = std::max(0, y0); y <= std::min(sprite_.height - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(sprite_.width - 1, x1); ++x) put(x, y, c);
  }
  /// Fills a rectangle of `size` (across, along) centred on `center`, turned by `heading` degrees.
  void fillTurned(Vec2 center, Vec2 size, float heading, Color c) {
    // Half the diagonal reaches every corner at any heading, so the square scanned around the
    // centre misses no pixel.
    float radius = 0.5f * std::hypot(size.x, size.y);
    float s = std::sin(heading * kDeg2Rad), k = std::cos(heading * kDeg2Rad);
    for (int y = row(center.y + radius); y <= row(center.y - radius); ++y)
      for (int x = column(center.x - radius); x <= column(center.x + radius); ++x) {
        if (x < 0 || y < 0 || x >= sprite_.width || y >= sprite_.height) continue;
        Vec2 d = worldAt(x, y) - center;
        // Projects the offset on the right vector (k, -s) and the heading vector (s, k). At
        // heading 90 a point 3 m towards +x gives across 0, along 3.
        float across = d.x * k - d.y * s, along = d.x * s + d.y * k;
        if (std::abs(across) <= size.x / 2 && std::abs(along) <= size.y / 2) put(x, y, c);
      }
  }
  void clear(Color c) { fill({-1e9f, -1e9f}, {1e9f, 1e9f}, c); }

 private:
  int column(float x) const { return static_cast<int>(std::floor((x - area_.min.x) / metresPerPixel_)); }
  int row(float z) const { return static_cast<int>(std::floor((area_.max.y - z) / metresPerPixel_)); }
  Vec2 worldAt(int x, int y) const {
    return {area_.min.x + (x + 0.5f) * metresPerPixel_, area_.max.y - (y + 0.5f) * metresPerPixel_};
  }
  // Does no bounds check: callers must clip x and y to the sprite first.
  void put(int x, int y, Color c) {
    uint8_t* p = &sprite_.rgba[(static_cast<size_t>(y) * sprite_.width + x) * 4];
    p[0] = static_cast<uint8_t>(clamp01(c.r) * 255);
    p[1] = static_cast<uint8_t>(clamp01(c.g) * 255);
    p[2] = static_cast<uint8_t>(clamp01(c.b) * 255);
    p[3] = 255;
  }

  Sprite& sprite_;
  MapArea area_;
  float metresPerPixel_;
};

bool listed(const std::vector<BlockCoord>& blocks, BlockCoord b) {
  return std::find(blocks.begin(), blocks.end(), b) != blocks.end();
}

void drawBlocks(MapCanvas& map, const CityLayout& layout, const CityPlan& plan) {
  const CityGrid& g = layout.grid;
  for (int column = 0; column < g.blocksX; ++column)
    for (int row = 0; row < g.blocksZ; ++row) {
      BlockCoord b{column, row};
      Vec2 c = plan.blockCenter(b);
      Vec2 half{g.blockSize / 2, g.blockSize / 2};
      map.fill(c - half, c + half, layout.sidewalkColor);
      Vec2 inner = half - Vec2{g.sidewalkWidth, g.sidewalkWidth};
      // A block named in both lists is drawn as a park.
      Color content = listed(layout.parks, b)    ? layout.park.grassColor
                      : listed(layout.plazas, b) ? layout.park.pathColor
                                                 : kBuildingColor;
      map.fill(c - inner, c + inner, content);
    }
}

Vec2 straightDirection(const StraightLayout& s) {
  return {std::sin(s.heading * kDeg2Rad), std::cos(s.heading * kDeg2Rad)};
}

void include(MapArea& area, Vec2 p) {
  area.min = {std::min(area.min.x, p.x), std::min(area.min.y, p.y)};
  area.max = {std::max(area.max.x, p.x), std::max(area.max.y, p.y)};
}

}  // namespace

MapArea cityMapArea(const CityLayout& layout) {
  CityPlan plan(layout.grid);
  MapArea area{plan.minCorner(), plan.maxCorner()};
  const StraightLayout& s = layout.straight;
  const Vec2 along = straightDirection(s) * s.length;
  const Vec2 across = Vec2{straightDirection(s).y, -straightDirection(s).x} * (s.width / 2);
  // Both edges at both ends are included, so the road's full width fits at any heading. With the
  // defaults this stretches min z from -224 to -1436.
  for (Vec2 end : {s.start, s.start + along}) {
    include(area, end + across);
    include(area, end - across);
  }
  const float margin = std::clamp(layout.borderMargin, 0.f, 500.f);
  return {area.min - Vec2{margin, margin}, area.max + Vec2{margin, margin}};
}

SpritePtr renderCityMap(const CityLayout& layout, const MapArea& area, float metresPerPixel) {
  const Vec2 size = area.size();
  // Written as a negated test so that NaN also falls back to 1.
  if (!(metresPerPixel > 0.01f)) metresPerPixel = 1;
  // With the default layout the area is 568 by 1780 m, so a request for 0.5 becomes 1780 / 2048,
  // about 0.87.
  metresPerPixel = std::max({metresPerPixel, size.x / kMaxMapPixels, size.y / kMaxMapPixels});
  const int width = std::max(1, static_cast<int>(std::ceil(size.x / metresPerPixel)));
  const int height = std::max(1, static_cast<int>(std::ceil(size.y / metresPerPixel)));
  Sprite sprite{"mapa da cidade", width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  MapCanvas map(sprite, area, metresPerPixel);
  CityPlan plan(layout.grid);
  // Painted from the bottom up: grass, asphalt, straight, blocks, then ramps, which would vanish
  // under a plaza if drawn earlier.
  map.clear(layout.grassColor);
  map.fill(plan.minCorner(), plan.maxCorner(), layout.asphaltColor);
  const StraightLayout& s = layout.straight;
  map.fillTurned(s.start + straightDirection(s) * (s.length / 2), {s.width, s.length}, s.heading, layout.asphaltColor);
  drawBlocks(map, layout, plan);
  for (const RampLayout& r : layout.ramps)
    map.fillTurned(r.position, {r.width, r.length * (r.landing ? 2 : 1) + r.table}, r.heading, kRampColor);
  return std::make_shared<const Sprite>(std::move(sprite));
}

}  // namespace rl
