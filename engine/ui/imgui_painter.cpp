#include "engine/ui/imgui_painter.h"

#include <imgui.h>

#include <cfloat>
#include <filesystem>
#include <string>

#include "engine/math/scalar.h"
#include "engine/ui/ui_system.h"

namespace rl {
namespace {

constexpr const char* kUiFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

ImVec2 im(Vec2 v) { return {v.x, v.y}; }

ImU32 im(Color c) {
  auto byte = [](float v) { return static_cast<int>(clamp01(v) * 255.f + 0.5f); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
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
  void* texture = textures_ ? textures_(sprite) : nullptr;
  if (texture)
    drawList_.AddImage(static_cast<ImTextureID>(texture), im(r.min), im(r.max), {0, 0}, {1, 1}, im(tint));
  else
    fillRect(r, tint, 0);
}

void ImGuiPainter::drawText(const Rect& r, std::string_view utf8, float pixelSize, Color c,
                            TextAnchor anchor, bool wrap) {
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  const char* begin = utf8.data();
  const char* end = begin + utf8.size();
  float wrapWidth = wrap ? r.width() : 0.f;
  ImVec2 size = font->CalcTextSizeA(pixelSize, FLT_MAX, wrapWidth, begin, end);
  Vec2 at{r.min.x + (r.width() - size.x) * horizontalAlignment(anchor),
          r.min.y + (r.height() - size.y) * verticalAlignment(anchor)};
  drawList_.AddText(font, pixelSize, im(at), im(c), begin, end, wrapWidth);
}

void ImGuiPainter::pushClip(const Rect& r) { drawList_.PushClipRect(im(r.min), im(r.max), true); }

void ImGuiPainter::popClip() { drawList_.PopClipRect(); }

ImFont* addUiFont(ImFontAtlas& atlas, float pixelSize) {
  if (std::filesystem::exists(kUiFontFile)) {
    // The default ranges hold Basic Latin and Latin-1, which covers Portuguese.
    if (ImFont* font = atlas.AddFontFromFileTTF(kUiFontFile, pixelSize)) return font;
  }
  ImFontConfig config;
  config.SizePixels = pixelSize;
  return atlas.AddFontDefault(&config);
}

void drawUi(UiSystem& ui, ImFont* font, SpriteTextures textures) {
  ImGuiPainter painter(*ImGui::GetBackgroundDrawList(), font, std::move(textures));
  ui.paint(painter);
}

}  // namespace rl
