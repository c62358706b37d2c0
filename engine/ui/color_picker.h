#pragma once
// A colour picker: a saturation/value square with a hue bar at its right.
// Pressing or dragging on either picks a colour and raises onColorChanged.
//
// The picker is set up on its first frame shown (its start()); from then on
// setColor() shows the colour and raises onColorChanged with it. Before that,
// setColor() only sets the starting colour, which the picker shows when it is
// set up. The alpha is kept as given; the pointer changes hue, saturation and value.
#include "engine/math/color.h"
#include "engine/ui/ui_element.h"

namespace rl {

class ColorPicker : public UiElement {
 public:
  UiEvent<Color> onColorChanged;

  Color color() const { return color_; }
  void setColor(Color c);
  Color startingColor() const { return startingColor_; }
  void setStartingColor(Color c);
  bool setUp() const { return setUp_; }

  /// Screen rectangles of the two parts.
  Rect squareRect() const;
  Rect hueBarRect() const;
  /// Screen point that picks `c` (in the square, at its saturation and value).
  Vec2 squarePointFor(Color c) const;

  bool takesPress() const override { return true; }
  void start() override;
  void paint(UiPainter& painter, const Rect& r, float scale) const override;

 protected:
  void pressed(const PointerEvent& e) override;
  void moved(const PointerEvent& e) override;

 private:
  enum class Part { None, Square, HueBar };
  void pick(Vec2 screen);
  void takeColor(Color c);
  void pickHsv(float h, float s, float v);

  Color color_ = Color::white();
  Color startingColor_ = Color::white();
  float hue_ = 0, saturation_ = 0, value_ = 1;  // kept so grey keeps its hue
  bool setUp_ = false;
  Part dragging_ = Part::None;
};

/// Hue in 0..1 (0 red), saturation and value 0..1.
struct Hsv {
  float h, s, v;
};
Hsv toHsv(Color c);
Color fromHsv(Hsv hsv, float alpha = 1);

}  // namespace rl
