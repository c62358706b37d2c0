/*
 * Stacks child rectangles by a running offset and adds up the height they take; both passes share
 * one child filter, so an inactive or dying row takes no space in either.
 */
#include "engine/ui/vertical_layout.h"

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace rl {
namespace {

template <class F>
void forEachActiveChildRect(const Transform& parent, F&& visit) {
  for (int i = 0; i < parent.childCount(); ++i) {
    GameObject& child = parent.child(i)->gameObject();
    if (!child.activeSelf() || child.destroyRequested()) continue;
    if (auto* r = child.getComponent<RectTransform>()) visit(*r);
  }
}

}  // namespace

void VerticalLayout::arrange() {
  float y = padding;
  forEachActiveChildRect(transform(), [&](RectTransform& row) {
    float height = row.sizeDelta.y;
    // Anchored across the parent's top edge, a row's sizeDelta.x is its difference from the
    // parent's width, so -2 * padding leaves one padding at each side.
    row.anchorMin = {0, 1};
    row.anchorMax = {1, 1};
    row.pivot = {0.5f, 1};
    row.anchoredPosition = {0, -y};
    row.sizeDelta = {-2 * padding, height};
    y += height + spacing;
  });
}

float VerticalLayout::preferredHeight() const {
  float total = 0;
  int rows = 0;
  forEachActiveChildRect(transform(), [&](RectTransform& row) {
    total += row.sizeDelta.y;
    ++rows;
  });
  // Rows of 30 and 20 with the default 8s need 50 + 8 + 16 = 74.
  return rows == 0 ? 0 : total + spacing * static_cast<float>(rows - 1) + 2 * padding;
}

}  // namespace rl
