#pragma once
// A picture, or a plain rectangle of its colour when it has no sprite.
#include "engine/math/color.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_element.h"

namespace rl {

class Image : public UiElement {
 public:
  SpritePtr sprite;
  /// Multiplies the sprite's pixels (the whole colour when there is no sprite).
  Color color = Color::white();
  /// Corner rounding in canvas units, for plain rectangles.
  float rounding = 0;
  /// Children are drawn and hit only inside the picture (a window onto something larger).
  bool clipChildren = false;

  bool clipsChildren() const override { return clipChildren; }

  void paint(UiPainter& painter, const Rect& r, float scale) const override;
};

}  // namespace rl
