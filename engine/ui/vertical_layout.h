#pragma once
// Stacks the active children of its object from the top down, each as tall as
// its own sizeDelta.y and as wide as this rectangle (less the padding), and
// knows the height they need. Used for list contents and chat lines.
#include "engine/ui/ui_element.h"

namespace rl {

class VerticalLayout : public UiElement {
 public:
  VerticalLayout() { raycastTarget = false; }

  float spacing = 8;
  float padding = 8;  // above the first row, below the last and at both sides

  /// Places the children now (the UI system also does it every frame before drawing).
  void arrange();
  /// Height that the active children need, in canvas units.
  float preferredHeight() const;

  void lateUpdate() override { arrange(); }
};

}  // namespace rl
