/*
 * Scrolls by keeping one offset, in canvas units down from the top, and moving a content child by
 * it. Dragging, the wheel, setValue(), scrollIntoView() and refresh() all end in scrollTo(), which
 * clamps the offset, moves the content and then notifies listeners.
 */
#include "engine/ui/scroll_list.h"

#include <algorithm>

#include "engine/core/game.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/vertical_layout.h"

namespace rl {

void ScrollList::awake() {
  // Called for its side effect: it adds a missing RectTransform, without which maxOffset() returns
  // 0.
  rectTransform();
  if (layout_) return;
  GameObject& content = game().create("Content", &transform());
  content.addComponent<RectTransform>();
  layout_ = &content.addComponent<VerticalLayout>();
  placeContent();
}

Transform* ScrollList::content() const {
  VerticalLayout* l = layout_.get();
  return l ? &l->transform() : nullptr;
}

float ScrollList::maxOffset() const {
  const VerticalLayout* l = layout_.get();
  const auto* own = gameObject().getComponent<RectTransform>();
  if (!l || !own) return 0;
  return std::max(0.f, l->preferredHeight() - own->rect().height());
}

float ScrollList::value() const {
  float range = maxOffset();
  return range > 0 ? 1 - std::clamp(offset_ / range, 0.f, 1.f) : 1.f;
}

void ScrollList::setValue(float value) {
  scrollTo((1 - std::clamp(value, 0.f, 1.f)) * maxOffset());
}

void ScrollList::refresh() {
  if (VerticalLayout* l = layout_.get()) l->arrange();
  scrollTo(offset_);
}

void ScrollList::dragged(const PointerEvent& e) {
  float scale = canvasScale();
  if (scale > 0) scrollTo(offset_ - e.delta.y / scale);  // finger up (negative y) scrolls down
}

void ScrollList::scrolled(float steps) { scrollTo(offset_ - steps * wheelStep); }

void ScrollList::scrollIntoView(const Rect& r) {
  const Rect view = screenRect();
  const float scale = canvasScale();
  if (scale <= 0) return;
  // Screen y runs down; a larger offset moves the content up by offset x scale pixels.
  float shift = 0;
  if (r.max.y > view.max.y) shift = r.max.y - view.max.y;
  // Tested second so the top edge wins. With a view of 0..100 and a row at 50..200, the first test
  // gives 100, which would put the row's top at -50, so the shift becomes 50.
  if (r.min.y - shift < view.min.y) shift = r.min.y - view.min.y;
  scrollTo(offset_ + shift / scale);
}

void ScrollList::scrollTo(float offset) {
  offset_ = std::clamp(offset, 0.f, maxOffset());
  placeContent();
  float v = value();
  if (v == notifiedValue_) return;
  // Recorded before the event, so a listener that scrolls to the same value again does not raise
  // it twice.
  notifiedValue_ = v;
  onValueChanged.invoke(v);
}

void ScrollList::placeContent() {
  VerticalLayout* l = layout_.get();
  if (!l) return;
  RectTransform& r = l->rectTransform();
  r.anchorMin = {0, 1};
  r.anchorMax = {1, 1};
  r.pivot = {0.5f, 1};
  // The content hangs from its top edge in a y-up frame, so a larger offset lifts it and reveals
  // lower rows.
  r.anchoredPosition = {0, offset_};
  r.sizeDelta = {0, l->preferredHeight()};
}

void ScrollList::paint(UiPainter& painter, const Rect& r, float scale) const {
  float range = maxOffset();
  if (range <= 0) return;
  // Scroll bar thumb along the right edge.
  float viewHeight = r.height();
  // A 200 pixel view with 200 more hidden gives a 100 pixel thumb; long content stops shrinking it
  // at 24 canvas units.
  float thumb = std::max(viewHeight * viewHeight / (viewHeight + range * scale), 24 * scale);
  float top = r.min.y + (viewHeight - thumb) * (1 - value());
  painter.fillRect({{r.max.x - 8 * scale, top}, {r.max.x - 2 * scale, top + thumb}},
                   ui_style::kOutline, 3 * scale);
}

}  // namespace rl
