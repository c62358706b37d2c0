/*
 * Resolves a widget's rectangle by recursing up its ancestors until an object with a Canvas
 * supplies its root rectangle, then maps the result to pixels through that canvas. The result is
 * worked out anew on each call, so a changed anchor shows at once.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace rl {

void RectTransform::place(Vec2 anchor, Vec2 position, Vec2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

void RectTransform::stretch(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  anchoredPosition = {0, 0};
  // Negative because sizeDelta adds to the anchored size: an inset of 10 in a parent 100 wide
  // gives 80, centred.
  sizeDelta = {-2 * inset, -2 * inset};
}

Rect RectTransform::rect() const {
  if (const Canvas* own = gameObject().getComponent<Canvas>()) return own->rootRect();
  const RectTransform* parent = parentRect();
  Rect area = parent ? parent->rect() : Rect{};
  Vec2 psize = area.size();
  Vec2 lo{area.min.x + anchorMin.x * psize.x, area.min.y + anchorMin.y * psize.y};
  Vec2 hi{area.min.x + anchorMax.x * psize.x, area.min.y + anchorMax.y * psize.y};
  Vec2 size = hi - lo + sizeDelta;
  Vec2 pivotAt = Vec2{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y} + anchoredPosition;
  // Along one axis, parent 0..200, anchors 0.5, pivot 1, position -10, size 50: the pivot lands at
  // 90, so the rectangle spans 40..90.
  Vec2 min{pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y};
  return {min, min + size};
}

Rect RectTransform::screenRect() const {
  const Canvas* c = canvas();
  if (!c || !c->placed()) return {};
  return c->canvasToScreen(rect());
}

Canvas* RectTransform::canvas() const {
  return gameObject().getComponentInParent<Canvas>(/*includeInactive=*/true);
}

RectTransform* RectTransform::parentRect() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (auto* r = t->gameObject().getComponent<RectTransform>()) return r;
  return nullptr;
}

}  // namespace rl
