/*
 * Keeps the picked colour twice, as RGBA and as separate hue, saturation and value, because grey
 * or black does not determine a hue. Pointer input runs through pick() to pickHsv(), which
 * rebuilds the RGBA colour and raises the event. Colours set from code run through takeColor(),
 * which splits them instead. Until start() has run, setColor() only records a starting colour and
 * raises nothing.
 */
#include "engine/ui/color_picker.h"

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"
#include "engine/ui/ui_style.h"

namespace rl {

Hsv toHsv(Color c) {
  float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  float d = mx - mn;
  float h = 0;
  if (d > 0) {
    // Adding 6 keeps reds that lean towards blue positive: (1, 0, 0.5) gives -0.5 + 6 = 5.5, a hue
    // of about 0.917.
    if (mx == c.r) h = std::fmod((c.g - c.b) / d + 6.f, 6.f);
    else if (mx == c.g) h = (c.b - c.r) / d + 2.f;
    else h = (c.r - c.g) / d + 4.f;
    h /= 6.f;
  }
  return {h, mx > 0 ? d / mx : 0.f, mx};
}

Color fromHsv(Hsv hsv, float alpha) {
  // Subtracting the floor wraps the hue, so 1.0 is red again and -0.25 becomes 0.75.
  float h = (hsv.h - std::floor(hsv.h)) * 6.f;
  float c = hsv.v * hsv.s;
  // The second strongest channel rises and falls within each pair of sectors: at h = 0.5 with c =
  // 1, x is 0.5, giving the orange (1, 0.5, 0).
  float x = c * (1 - std::abs(std::fmod(h, 2.f) - 1));
  float m = hsv.v - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(h) % 6) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  return {r + m, g + m, b + m, alpha};
}

void ColorPicker::setColor(Color c) {
  if (!setUp_) {
    setStartingColor(c);
    return;
  }
  takeColor(c);
  onColorChanged.invoke(color_);
}

void ColorPicker::setStartingColor(Color c) {
  startingColor_ = c;
  if (!setUp_) takeColor(c);
}

void ColorPicker::start() {
  setUp_ = true;
  // Shows the starting colour without raising onColorChanged.
  takeColor(startingColor_);
}

void ColorPicker::takeColor(Color c) {
  color_ = c;
  Hsv hsv = toHsv(c);
  // Grey has no hue and black has no saturation either, so the old values stay and the marks do
  // not jump.
  if (hsv.s > 0 && hsv.v > 0) hue_ = hsv.h;
  if (hsv.v > 0) saturation_ = hsv.s;
  value_ = hsv.v;
}

Rect ColorPicker::squareRect() const {
  Rect r = screenRect();
  float bar = r.width() * 0.15f;
  // The square stops 1.4 bar widths short of the right edge: a picker 200 wide has a bar of 30, a
  // gap of 12 and a square of 158.
  return {r.min, {r.max.x - bar * 1.4f, r.max.y}};
}

Rect ColorPicker::hueBarRect() const {
  Rect r = screenRect();
  float bar = r.width() * 0.15f;
  return {{r.max.x - bar, r.min.y}, r.max};
}

Vec2 ColorPicker::squarePointFor(Color c) const {
  Hsv hsv = toHsv(c);
  Rect sq = squareRect();
  return {sq.min.x + hsv.s * sq.width(), sq.max.y - hsv.v * sq.height()};
}

void ColorPicker::pressed(const PointerEvent& e) {
  // The part is chosen at the press and kept while dragging, so a drag that leaves the square
  // never starts changing the hue bar.
  dragging_ = squareRect().contains(e.position)   ? Part::Square
              : hueBarRect().contains(e.position) ? Part::HueBar
                                                  : Part::None;
  pick(e.position);
}

void ColorPicker::moved(const PointerEvent& e) { pick(e.position); }

void ColorPicker::pick(Vec2 p) {
  if (dragging_ == Part::Square) {
    Rect sq = squareRect();
    pickHsv(hue_, inverseLerp(sq.min.x, sq.max.x, p.x), 1 - inverseLerp(sq.min.y, sq.max.y, p.y));
  } else if (dragging_ == Part::HueBar) {
    Rect bar = hueBarRect();
    pickHsv(inverseLerp(bar.min.y, bar.max.y, p.y), saturation_, value_);
  }
}

void ColorPicker::pickHsv(float h, float s, float v) {
  hue_ = h;
  saturation_ = s;
  value_ = v;
  color_ = fromHsv({h, s, v}, color_.a);
  onColorChanged.invoke(color_);
}

void ColorPicker::paint(UiPainter& painter, const Rect&, float scale) const {
  Rect sq = squareRect();
  Color pure = fromHsv({hue_, 1, 1});
  // White to the pure hue across, then darkened towards black downwards.
  painter.fillRectCorners(sq, Color::white(), pure, pure, Color::white());
  painter.fillRectCorners(sq, Color::clear(), Color::clear(), Color::black(), Color::black());
  Rect bar = hueBarRect();
  // Pure hues change linearly in RGB between multiples of one sixth, so six two-colour gradients
  // show the bar exactly; the last edge wraps back to red.
  constexpr int kBands = 6;
  for (int i = 0; i < kBands; ++i) {
    float t0 = static_cast<float>(i) / kBands, t1 = static_cast<float>(i + 1) / kBands;
    Color c0 = fromHsv({t0, 1, 1}), c1 = fromHsv({t1, 1, 1});
    Rect band{{bar.min.x, lerpUnclamped(bar.min.y, bar.max.y, t0)},
              {bar.max.x, lerpUnclamped(bar.min.y, bar.max.y, t1)}};
    painter.fillRectCorners(band, c0, c0, c1, c1);
  }
  Vec2 mark{sq.min.x + saturation_ * sq.width(), sq.max.y - value_ * sq.height()};
  painter.strokeCircle(mark, 7 * scale, ui_style::kText, 2);
  float hueY = bar.min.y + hue_ * bar.height();
  painter.strokeRect({{bar.min.x - 2, hueY - 3}, {bar.max.x + 2, hueY + 3}}, ui_style::kText, 2);
}

}  // namespace rl
