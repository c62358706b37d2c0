#pragma once
// The rectangle of a widget, laid out against its parent's rectangle.
//
// The anchors (fractions of the parent's size, 0..1 from its bottom-left
// corner) pin two corners in the parent; sizeDelta is how much larger the
// rectangle is than the anchored area; anchoredPosition moves the pivot (a
// fraction of the rectangle itself) away from the anchors' reference point.
// With anchorMin == anchorMax the rectangle has the fixed size sizeDelta:
//   rect.size = (anchorMax - anchorMin) * parent.size + sizeDelta
//   pivot     = parent.min + lerp(anchorMin, anchorMax, pivot) * parent.size + anchoredPosition
// The parent is the nearest ancestor with a RectTransform; the rectangle of
// an object with a Canvas is the canvas's own.
#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/ui/rect.h"

namespace rl {

class Canvas;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  /// Fixed-size rectangle: anchor, pivot = `anchor`; `position` from that
  /// point of the parent, in canvas units.
  void place(Vec2 anchor, Vec2 position, Vec2 size);
  /// Fills the parent, inset by `inset` canvas units on every side.
  void stretch(float inset = 0);

  /// In canvas units (y up), in the frame of its canvas (see Canvas).
  Rect rect() const;
  /// In screen pixels (y down); empty when the canvas is not placed.
  Rect screenRect() const;
  /// The canvas this rectangle belongs to (self or the nearest ancestor), or nullptr.
  Canvas* canvas() const;
  /// The nearest ancestor's RectTransform, or nullptr.
  RectTransform* parentRect() const;
};

}  // namespace rl
