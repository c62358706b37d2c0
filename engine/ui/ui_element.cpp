/*
 * Ties a widget to its layout and canvas: the rectangle comes from the RectTransform on its own
 * object, the scale from the nearest Canvas. When either is missing, the queries answer with an
 * empty rectangle or zero.
 */
#include "engine/ui/ui_element.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace rl {

RectTransform& UiElement::rectTransform() {
  if (auto* r = gameObject().getComponent<RectTransform>()) return *r;
  // Only this accessor adds the component; screenRect() is const and just looks for it.
  return gameObject().addComponent<RectTransform>();
}

Rect UiElement::screenRect() const {
  const auto* r = gameObject().getComponent<RectTransform>();
  return r ? r->screenRect() : Rect{};
}

float UiElement::canvasScale() const {
  const Canvas* c = gameObject().getComponentInParent<Canvas>(/*includeInactive=*/true);
  return c ? c->scaleFactor() : 0.f;
}

bool UiElement::visible() const {
  if (!isActiveAndEnabled()) return false;
  const Canvas* c = gameObject().getComponentInParent<Canvas>();
  return c && c->isActiveAndEnabled() && c->placed();
}

bool UiElement::hitTest(Vec2 screen) const { return screenRect().contains(screen); }

}  // namespace rl
