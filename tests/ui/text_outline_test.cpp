// Outlined text: the speed readout must read over a white wall as well as
// over the dark road.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "engine/ui/ui_painter.h"

namespace rl {
namespace {

// Paints a Text through a UiPainter that draws nothing and records the rectangle and colour of
// each drawText call. The records keep the order of drawing, so the last entry is the one on top.
// Each paint() gets a fresh painter, so the counts start from zero.
struct TextPainter : UiPainter {
  struct Drawn {
    Rect rect;
    Color color;
  };
  std::vector<Drawn> texts;
  void fillRect(const Rect&, Color, float) override {}
  void strokeRect(const Rect&, Color, float, float) override {}
  void fillRectCorners(const Rect&, Color, Color, Color, Color) override {}
  void fillCircle(Vec2, float, Color) override {}
  void strokeCircle(Vec2, float, Color, float) override {}
  void drawImage(const Rect&, const Sprite&, Color) override {}
  void drawText(const Rect& r, std::string_view, float, Color c, TextAnchor, bool) override { texts.push_back({r, c}); }
  void pushClip(const Rect&) override {}
  void popClip() override {}
};

TEST(TextOutline, DrawsARimOfTheOutlineColourRoundTheLettersUnderTheText) {
  Text label;
  label.text = "57";
  label.color = Color::white();
  const Rect r{{100, 50}, {300, 130}};
  const float scale = 1.5f;

  TextPainter plain;
  label.paint(plain, r, scale);
  ASSERT_EQ(plain.texts.size(), 1u) << "no outline unless asked for";

  label.outlineWidth = 2;
  label.outlineColor = Color::black();
  TextPainter outlined;
  label.paint(outlined, r, scale);
  // Eight shifted copies form the rim, and the text itself makes nine.
  ASSERT_EQ(outlined.texts.size(), 9u);
  EXPECT_EQ(outlined.texts.back().color, Color::white()) << "the text itself is drawn last, on top";
  EXPECT_EQ(outlined.texts.back().rect.min, r.min);
  // Stopping one short leaves out the last entry, the text itself.
  for (size_t i = 0; i + 1 < outlined.texts.size(); ++i) {
    const TextPainter::Drawn& rim = outlined.texts[i];
    EXPECT_EQ(rim.color, Color::black());
    const Vec2 shift = rim.rect.min - r.min;
    EXPECT_EQ(rim.rect.size(), r.size());
    // A width of 2 at scale 1.5 gives 3. Taking the larger axis puts each copy on the edge of a
    // square, so shifts of (3, 0) and (3, 3) both pass.
    EXPECT_FLOAT_EQ(std::max(std::abs(shift.x), std::abs(shift.y)), 3) << "the width in canvas units, scaled";
  }
}

}  // namespace
}  // namespace rl
