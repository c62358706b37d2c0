#pragma once
// Axis-aligned rectangle given by its two corners, min <= max component-wise.
// Used both in canvas units (y up) and in screen pixels (y down); the
// function that returns one says which.
#include <algorithm>

#include "engine/math/vector.h"

namespace rl {

struct Rect {
  Vec2 min, max;

  static constexpr Rect fromMinSize(Vec2 min, Vec2 size) { return {min, min + size}; }
  static constexpr Rect fromCenterSize(Vec2 center, Vec2 size) {
    return {center - size * 0.5f, center + size * 0.5f};
  }

  constexpr float width() const { return max.x - min.x; }
  constexpr float height() const { return max.y - min.y; }
  constexpr Vec2 size() const { return max - min; }
  constexpr Vec2 center() const { return (min + max) * 0.5f; }
  /// Edges included, so a point on the border of two touching rects hits both.
  constexpr bool contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  /// The overlap; empty (zero size at min's corner) when there is none.
  constexpr Rect intersect(const Rect& o) const {
    Vec2 lo{std::max(min.x, o.min.x), std::max(min.y, o.min.y)};
    Vec2 hi{std::min(max.x, o.max.x), std::min(max.y, o.max.y)};
    return {lo, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)}};
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace rl
