/*
 * Turns painter calls into ImGui draw-list commands. Shapes and clips map directly, images first
 * go through the texture callback, and text is split into lines that are measured and placed one
 * by one. Once per frame, drawUi wraps the background draw list in a short-lived painter and lets
 * the UI paint itself through it. addUiFont belongs to start-up, since the atlas needs its fonts
 * before the texture is built.
 */
#include "engine/ui/imgui_painter.h"

#include <imgui.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/scalar.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/utf8.h"

namespace rl {
namespace {

constexpr const char* kUiFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

ImVec2 im(Vec2 v) { return {v.x, v.y}; }

ImU32 im(Color c) {
  // Clamps, then rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.2 gives 255.
  auto byte = [](float v) { return static_cast<int>(clamp01(v) * 255.f + 0.5f); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

/// Where `utf8` breaks into lines: at each newline and, when `wrapWidth` is
/// positive, before the word that would cross it (blanks at a wrapped line's
/// start are dropped, as ImGui drops them). Each line is then placed on its
/// own, so a centred or right-aligned text aligns every line, not the block.
std::vector<std::string_view> textLines(ImFont& font, std::string_view utf8, float pixelSize, float wrapWidth) {
  std::vector<std::string_view> lines;
  if (utf8.empty()) return lines;
  // ImGui's wrap function wants a scale relative to the font's own size: 16 pixels from a 32-pixel
  // font is 0.5.
  const float scale = pixelSize / font.FontSize;
  const char* s = utf8.data();
  const char* const end = s + utf8.size();
  while (true) {
    // Here s is before end on every pass: empty text has returned already, and a closing newline
    // breaks out below.
    const char* lineEnd = static_cast<const char*>(std::memchr(s, '\n', static_cast<size_t>(end - s)));
    if (!lineEnd) lineEnd = end;
    const char* cut = lineEnd;
    if (wrapWidth > 0) {
      cut = font.CalcWordWrapPositionA(scale, s, lineEnd, wrapWidth);
      // A letter wider than the line still takes a line of its own.
      if (cut == s && s < lineEnd) cut = s + firstCodePoints({s, static_cast<size_t>(lineEnd - s)}, 1).size();
    }
    // Blanks before a wrap point would count in the line's width and shift centred or
    // right-aligned text. Lines that end at a newline or at the end of the text keep theirs.
    const char* shownEnd = cut;
    while (cut < lineEnd && shownEnd > s && (shownEnd[-1] == ' ' || shownEnd[-1] == '\t')) --shownEnd;
    lines.emplace_back(s, static_cast<size_t>(shownEnd - s));
    // Part of this source line is left: "ab cd" cut after "ab" resumes at "cd". If only blanks
    // remain, they are dropped without adding an empty line.
    if (cut < lineEnd) {
      s = cut;
      while (s < lineEnd && (*s == ' ' || *s == '\t')) ++s;
      if (s < lineEnd) continue;
    }
    if (lineEnd == end) break;
    // Steps over one newline only, so "a\n\nb" yields "a", an empty line and "b".
    s = lineEnd + 1;
    if (s == end) break;  // a closing newline starts no line of its own
  }
  return lines;
}

}  // namespace

ImGuiPainter::ImGuiPainter(ImDrawList& drawList, ImFont* font, SpriteTextures textures)
    : drawList_(drawList), font_(font), textures_(std::move(textures)) {}

void ImGuiPainter::fillRect(const Rect& r, Color c, float rounding) {
  drawList_.AddRectFilled(im(r.min), im(r.max), im(c), rounding);
}

void ImGuiPainter::strokeRect(const Rect& r, Color c, float thickness, float rounding) {
  drawList_.AddRect(im(r.min), im(r.max), im(c), rounding, 0, thickness);
}

void ImGuiPainter::fillRectCorners(const Rect& r, Color topLeft, Color topRight, Color bottomRight,
                                   Color bottomLeft) {
  drawList_.AddRectFilledMultiColor(im(r.min), im(r.max), im(topLeft), im(topRight), im(bottomRight),
                                    im(bottomLeft));
}

void ImGuiPainter::fillCircle(Vec2 center, float radius, Color c) {
  drawList_.AddCircleFilled(im(center), radius, im(c));
}

void ImGuiPainter::strokeCircle(Vec2 center, float radius, Color c, float thickness) {
  drawList_.AddCircle(im(center), radius, im(c), 0, thickness);
}

void ImGuiPainter::drawImage(const Rect& r, const Sprite& sprite, Color tint) {
  // Without a callback, or when it returns null, a plain rectangle in the tint takes the picture's
  // place.
  void* texture = textures_ ? textures_(sprite) : nullptr;
  if (texture)
    drawList_.AddImage(static_cast<ImTextureID>(texture), im(r.min), im(r.max), {0, 0}, {1, 1}, im(tint));
  else
    fillRect(r, tint, 0);
}

void ImGuiPainter::drawText(const Rect& r, std::string_view utf8, float pixelSize, Color c,
                            TextAnchor anchor, bool wrap) {
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  // A width of 0 turns wrapping off, leaving only the newline breaks.
  const std::vector<std::string_view> lines = textLines(*font, utf8, pixelSize, wrap ? r.width() : 0.f);
  const float blockHeight = pixelSize * static_cast<float>(lines.size());
  // The factor shares out the free height: two 20-pixel lines in a 100-pixel box leave 60, so a
  // factor of 0.5 starts them 30 below the top. A block taller than the box makes this negative
  // and starts above it.
  float y = r.min.y + (r.height() - blockHeight) * verticalAlignment(anchor);
  for (std::string_view line : lines) {
    const char* begin = line.data();
    const char* end = begin + line.size();
    const float width = font->CalcTextSizeA(pixelSize, FLT_MAX, 0.f, begin, end).x;
    const Vec2 at{r.min.x + (r.width() - width) * horizontalAlignment(anchor), y};
    drawList_.AddText(font, pixelSize, im(at), im(c), begin, end);
    y += pixelSize;
  }
}

// The last argument intersects the rectangle with the clip in force, so nested clips can only
// narrow. Each push needs a matching popClip().
void ImGuiPainter::pushClip(const Rect& r) { drawList_.PushClipRect(im(r.min), im(r.max), true); }

void ImGuiPainter::popClip() { drawList_.PopClipRect(); }

ImFont* addUiFont(ImFontAtlas& atlas, float pixelSize) {
  if (std::filesystem::exists(kUiFontFile)) {
    // The default ranges hold Basic Latin and Latin-1, which covers Portuguese.
    if (ImFont* font = atlas.AddFontFromFileTTF(kUiFontFile, pixelSize)) return font;
  }
  ImFontConfig config;
  // Without a size, ImGui would build its default font at 13 pixels.
  config.SizePixels = pixelSize;
  return atlas.AddFontDefault(&config);
}

void drawUi(UiSystem& ui, ImFont* font, SpriteTextures textures) {
  ImGuiPainter painter(*ImGui::GetBackgroundDrawList(), font, std::move(textures));
  ui.paint(painter);
}

}  // namespace rl
