#pragma once
// A text label: UTF-8 text (Portuguese accents included) in its rectangle.
// Under a world-space canvas it is a label floating at a point in the world.
#include <string>

#include "engine/math/color.h"
#include "engine/ui/text_anchor.h"
#include "engine/ui/ui_element.h"

namespace rl {

class Text : public UiElement {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  /// Letter height in canvas units.
  float fontSize = 28;
  Color color = Color::white();
  TextAnchor alignment = TextAnchor::MiddleCenter;
  /// Breaks lines at the rectangle's width.
  bool wrap = true;
  /// A rim of `outlineColor` this wide (canvas units) round every letter, so
  /// the text reads over any background; 0 draws none.
  float outlineWidth = 0;
  Color outlineColor = Color::black();

  void paint(UiPainter& painter, const Rect& r, float scale) const override;
};

}  // namespace rl
