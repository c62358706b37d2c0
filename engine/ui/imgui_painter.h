#pragma once
// Draws widgets with Dear ImGui, into the background draw list of the current
// ImGui frame: over the 3D view, under any ImGui windows. Call drawUi() from
// inside the renderer's ImGui frame (its overlay hook), once per frame.
//
// Widget colours are taken as display values, as ImGui's are.
#include <functional>
#include <vector>

#include "engine/ui/ui_painter.h"

struct ImDrawList;
struct ImFont;
struct ImFontAtlas;

namespace rl {

class UiSystem;

/// Turns a sprite into the renderer's ImGui texture id (nullptr: not available).
using SpriteTextures = std::function<void*(const Sprite&)>;

class ImGuiPainter : public UiPainter {
 public:
  /// `font` nullptr uses ImGui's current font.
  ImGuiPainter(ImDrawList& drawList, ImFont* font, SpriteTextures textures);

  void fillRect(const Rect& r, Color c, float rounding) override;
  void strokeRect(const Rect& r, Color c, float thickness, float rounding) override;
  void fillRectCorners(const Rect& r, Color topLeft, Color topRight, Color bottomRight,
                       Color bottomLeft) override;
  void fillCircle(Vec2 center, float radius, Color c) override;
  void strokeCircle(Vec2 center, float radius, Color c, float thickness) override;
  void drawImage(const Rect& r, const Sprite& sprite, Color tint) override;
  void drawText(const Rect& r, std::string_view utf8, float pixelSize, Color c, TextAnchor anchor,
                bool wrap) override;
  void pushClip(const Rect& r) override;
  void popClip() override;

 private:
  ImDrawList& drawList_;
  ImFont* font_;
  SpriteTextures textures_;
};

/// DejaVu Sans (fonts-dejavu-core) for the widgets' Portuguese texts, added to
/// `atlas` before the renderer builds its font texture. Falls back to ImGui's
/// built-in font (without accents) when the file is missing.
ImFont* addUiFont(ImFontAtlas& atlas, float pixelSize = 32);

/// Paints every canvas of `ui` into the current ImGui frame.
void drawUi(UiSystem& ui, ImFont* font = nullptr, SpriteTextures textures = {});

}  // namespace rl
