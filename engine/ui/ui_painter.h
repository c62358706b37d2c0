#pragma once
// What widgets draw with. Widgets describe themselves with these primitives in
// screen pixels (y down); the ImGui painter draws them over the 3D view, and
// headless runs simply draw nothing. Keeping ImGui behind this interface is
// what lets every widget's logic run without a window.
#include <string_view>

#include "engine/math/color.h"
#include "engine/ui/rect.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_anchor.h"

namespace rl {

class UiPainter {
 public:
  virtual ~UiPainter() = default;

  virtual void fillRect(const Rect& r, Color c, float rounding = 0) = 0;
  virtual void strokeRect(const Rect& r, Color c, float thickness, float rounding = 0) = 0;
  /// Bilinear colour fill: one colour per corner.
  virtual void fillRectCorners(const Rect& r, Color topLeft, Color topRight, Color bottomRight,
                               Color bottomLeft) = 0;
  virtual void fillCircle(Vec2 center, float radius, Color c) = 0;
  virtual void strokeCircle(Vec2 center, float radius, Color c, float thickness) = 0;
  virtual void drawImage(const Rect& r, const Sprite& sprite, Color tint) = 0;
  /// UTF-8 text of `pixelSize` in `r`; wrapped at r's width when `wrap`.
  virtual void drawText(const Rect& r, std::string_view utf8, float pixelSize, Color c,
                        TextAnchor anchor, bool wrap) = 0;
  /// Restricts drawing to r (intersected with any enclosing clip) until popClip().
  virtual void pushClip(const Rect& r) = 0;
  virtual void popClip() = 0;
};

}  // namespace rl
