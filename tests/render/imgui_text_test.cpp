// Text painted through ImGui: every line of a text, whether broken by a
// newline or wrapped at the rectangle's width, is aligned on its own.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/game.h"
#include "engine/render/renderer.h"
#include "engine/ui/imgui_painter.h"

namespace rl {
namespace {

struct Extent {
  float left = 1e9f, right = -1e9f;
};

TEST(ImGuiText, EachLineIsAlignedOnItsOwn) {
  struct Case {
    const char* name;
    std::string text;
    TextAnchor anchor;
    bool wrap;
    float width;
  } cases[] = {
      {"centred lines", "Liberar skins:\n5", TextAnchor::MiddleCenter, false, 400},
      {"right-aligned lines", "Acelerar +\ngrau", TextAnchor::MiddleRight, false, 400},
      {"left-aligned lines", "uma linha comprida\ncurta", TextAnchor::MiddleLeft, false, 400},
      {"a centred wrap", "Acelerar + grau e mais", TextAnchor::UpperCenter, true, 170},
  };
  for (const Case& c : cases) {
    Game game{GameConfig{.logToFile = false}};
    Renderer& renderer = renderOf(game);
    const Rect r{{100, 100}, {100 + c.width, 300}};
    std::map<int, Extent> lines;  // by the glyphs' rounded top
    renderer.addOverlay([&] {
      ImDrawList& list = *ImGui::GetForegroundDrawList();
      const int first = list.VtxBuffer.Size;
      ImGuiPainter painter(list, renderer.imgui().font(24), {});
      painter.drawText(r, c.text, 24, Color::white(), c.anchor, c.wrap);
      // Four corners a glyph: the first holds the top left, the third the bottom right.
      for (int v = first; v + 3 < list.VtxBuffer.Size; v += 4) {
        const ImVec2 topLeft = list.VtxBuffer[v].pos, bottomRight = list.VtxBuffer[v + 2].pos;
        Extent& line = lines[static_cast<int>((topLeft.y - r.min.y) / 24)];
        line.left = std::min(line.left, topLeft.x);
        line.right = std::max(line.right, bottomRight.x);
      }
    });
    game.frame(1.f / 60);
    ASSERT_EQ(lines.size(), 2u) << c.name;
    const float h = horizontalAlignment(c.anchor);
    for (const auto& [row, line] : lines) {
      const float room = r.width() - (line.right - line.left);
      EXPECT_NEAR(line.left - r.min.x, room * h, 3) << c.name << ", line " << row;
    }
  }
}

}  // namespace
}  // namespace rl
