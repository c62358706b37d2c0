/*
 * Converts between canvas units and screen pixels, for canvases fixed to the screen or standing in
 * the world. The conversions rest on placement(), which gives the pixel position of canvas point
 * (0, 0) and the pixels per unit. It is worked out anew on each call, so a moved camera or resized
 * window shows at once; without a placement the results are zero.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_projection.h"
#include "engine/ui/ui_scale.h"

namespace rl {

float Canvas::scaleFactor() const {
  auto p = placement();
  return p ? p->scale : 0.f;
}

Rect Canvas::rootRect() const {
  if (renderMode == RenderMode::WorldSpace) {
    // The canvas point (0, 0) is the pivot, which sits on the world position.
    const RectTransform* own = gameObject().getComponent<RectTransform>();
    Vec2 size = own ? own->sizeDelta : Vec2{100, 100};
    Vec2 pivot = own ? own->pivot : Vec2{0.5f, 0.5f};
    Vec2 below{size.x * pivot.x, size.y * pivot.y};
    return {-below, size - below};
  }
  float scale = scaleFactor();
  Vec2 screen = screenSize();
  // A 1920x1080 screen at scale 1.5 gives a root of 1280x720 units.
  return {{0, 0}, scale > 0 ? screen / scale : screen};
}

Vec2 Canvas::canvasToScreen(Vec2 c) const {
  auto p = placement();
  if (!p) return {};
  return {p->origin.x + c.x * p->scale, p->origin.y - c.y * p->scale};
}

Rect Canvas::canvasToScreen(const Rect& r) const {
  Vec2 a = canvasToScreen(r.min), b = canvasToScreen(r.max);
  return {{a.x, b.y}, {b.x, a.y}};
}

Vec2 Canvas::screenToCanvas(Vec2 s) const {
  auto p = placement();
  if (!p) return {};
  return {(s.x - p->origin.x) / p->scale, (p->origin.y - s.y) / p->scale};
}

float Canvas::worldDepthKey() const {
  auto p = placement();
  // Dividing takes out the unit size that placement() multiplied in, so canvases with different
  // unit sizes still compare by distance.
  return p ? p->scale / worldUnitsPerCanvasUnit : 0.f;
}

std::optional<Canvas::Placement> Canvas::placement() const {
  if (renderMode == RenderMode::WorldSpace) {
    UiProjection* projection = game().context().find<UiProjection>();
    if (!projection || !projection->project) return std::nullopt;
    auto point = projection->project(transform().position());
    if (!point || point->pixelsPerMetre <= 0) return std::nullopt;
    return Placement{point->screen, point->pixelsPerMetre * worldUnitsPerCanvasUnit};
  }
  Vec2 screen = screenSize();
  float widthLog = std::log2(screen.x / referenceResolution.x);
  float heightLog = std::log2(screen.y / referenceResolution.y);
  // Blending logarithms gives a geometric mean: at 2560x720 against 1280x720 the logs are 1 and 0,
  // and a match of 0.5 gives 2^0.5, about 1.41.
  const float ownScale = std::exp2(widthLog + (heightLog - widthLog) * matchWidthOrHeight);
  float scale = ownScale;
  if (const UiScale* size = game().context().find<UiScale>()) {
    if (std::isfinite(size->factor) && size->factor > 0) scale *= size->factor;
    const Vec2 room = size->roomNeeded;
    // Applied after the player's factor, so enlarging the UI cannot push the needed room off the
    // screen.
    if (room.x > 0 && room.y > 0) scale = std::min(scale, std::min(screen.x / room.x, screen.y / room.y));
  }
  if (keepReferenceInView)
    scale = std::min(scale, std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y));
  return Placement{{0, screen.y}, scale};
}

Vec2 Canvas::screenSize() const {
  Vec2 s = game().input().screenSize();
  // The fallback keeps a zero size out of the logarithms in placement().
  return s.x > 0 && s.y > 0 ? s : referenceResolution;
}

}  // namespace rl
