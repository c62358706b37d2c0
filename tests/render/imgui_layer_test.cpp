// The game's ImGui context in a headless game: fonts, overlays, and input from
// rl::Input (mouse and first finger) pressing ImGui widgets.
#include <gtest/gtest.h>

#include <imgui.h>

#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/render/renderer.h"

namespace rl {
namespace {

// Drives real ImGui widgets in a headless game: overlays registered with the renderer build the
// widgets during a frame, and the tests feed the game's input between frames. Windows need a few
// frames before they can be used, so tests that press or type run some first. The last tests stand
// outside the fixture and check that each game has a context of its own, made only when something
// needs it.
struct RenderImGui : ::testing::Test {
  Game game{GameConfig{.logToFile = false}};
  Renderer& renderer = renderOf(game);

  // A borderless window at the top-left corner holding one 200 x 50 button.
  int clicks = 0;
  // The overlay runs again in every frame and captures the fixture, whose `clicks` it counts up.
  void addButtonOverlay() {
    renderer.addOverlay([this] {
      ImGui::SetNextWindowPos({0, 0});
      ImGui::Begin("menu", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
      if (ImGui::Button("Conectar", {200, 50})) ++clicks;
      ImGui::End();
    });
  }
  // Well inside the 200 x 50 button, with room for the window's padding around it.
  static constexpr Vec2 kOnButton = {100, 30};
  void frame() { game.frame(1.f / 60); }
  // An auto-sized ImGui window stays hidden for its first frames while it is measured.
  void letWindowsAppear() {
    for (int i = 0; i < 3; ++i) frame();
  }
};

TEST_F(RenderImGui, FontCoversPortugueseAndTheZeroWidthSpace) {
  ImFont* font = renderer.imgui().font(24);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->FontSize, 24);
  // Held as UTF-32 so that the loop sees one whole character at a time. The lookup without
  // fallback gives null for a missing glyph, where the plain one would hide the gap behind a
  // substitute.
  std::u32string needed = U"ãâáàçéêíóôõúüÃÂÁÀÇÉÊÍÓÔÕÚ€\u200B";
  for (char32_t c : needed)
    EXPECT_NE(font->FindGlyphNoFallback(ImWchar(c)), nullptr) << "U+" << std::hex << uint32_t(c);
  EXPECT_EQ(renderer.imgui().font(10)->FontSize, 16) << "small sizes draw from the smallest face";
  EXPECT_EQ(renderer.imgui().font(100)->FontSize, 48) << "large sizes from the largest";
}

TEST_F(RenderImGui, OverlaysRunEachFrameInOrderUntilRemoved) {
  std::vector<std::string> calls;
  renderer.addOverlay([&] { calls.push_back("hud"); }, 0);
  auto popup = renderer.addOverlay([&] { calls.push_back("popup"); }, 10);
  renderer.addOverlay([&] { calls.push_back("background"); }, -5);
  renderer.addOverlay([&] { calls.push_back("hud 2"); }, 0);
  frame();
  // Lower orders run first, and equal ones in the order they were added, which is why "hud"
  // precedes "hud 2".
  EXPECT_EQ(calls, (std::vector<std::string>{"background", "hud", "hud 2", "popup"}));
  calls.clear();
  renderer.removeOverlay(popup);
  frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"background", "hud", "hud 2"}));
}

TEST_F(RenderImGui, MouseClickThroughInputPressesAnImGuiButton) {
  addButtonOverlay();
  // The pointer rests on the button before the press, so the widget is already hovered when the
  // button goes down.
  game.input().setPointer(kOnButton);
  letWindowsAppear();
  game.input().setMouseButton(0, true);
  frame();
  EXPECT_EQ(clicks, 0) << "a button fires on release";
  game.input().setMouseButton(0, false);
  frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(RenderImGui, FirstFingerActsAsThePointer) {
  addButtonOverlay();
  letWindowsAppear();
  game.input().setTouch(3, kOnButton, true);
  frame();
  // A finger brings its position and its press at the same moment, unlike the mouse above, so each
  // change gets a second frame to reach the button.
  frame();
  game.input().setTouch(3, kOnButton, false);
  frame();
  frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(RenderImGui, TypedTextReachesTheFocusedField) {
  // InputText edits this buffer in place and is told its full size, so it has to be allocated up
  // front.
  std::string typed(64, '\0');
  renderer.addOverlay([&] {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::Begin("name", nullptr, ImGuiWindowFlags_NoDecoration);
    // Focus is asked for only when the window appears, not again on every frame while text is
    // being typed.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::InputText("##name", typed.data(), typed.size());
    ImGui::End();
  });
  letWindowsAppear();
  game.input().addText("João");
  frame();
  frame();
  // Compared as a C string because `typed` stays 64 bytes long, with zeros after the text.
  EXPECT_STREQ(typed.c_str(), "João");
}

TEST(RenderImGuiContexts, EachGameDrawsIntoItsOwnContext) {
  Game a{GameConfig{.logToFile = false, .name = "a"}};
  Game b{GameConfig{.logToFile = false, .name = "b"}};
  ImGuiContext* seenByA = nullptr;
  ImGuiContext* seenByB = nullptr;
  renderOf(a).addOverlay([&] { seenByA = ImGui::GetCurrentContext(); });
  renderOf(b).addOverlay([&] { seenByB = ImGui::GetCurrentContext(); });
  // The games take turns, so each frame has to make its own context current again after the other
  // game's.
  for (int i = 0; i < 3; ++i) {
    a.frame(1.f / 60);
    b.frame(1.f / 60);
  }
  EXPECT_EQ(seenByA, renderOf(a).imgui().context());
  EXPECT_EQ(seenByB, renderOf(b).imgui().context());
  EXPECT_NE(seenByA, seenByB);
}

TEST(RenderImGuiContexts, AGameWithoutUiMakesNoContext) {
  Game g{GameConfig{.logToFile = false}};
  // Creates the renderer but adds no overlay and asks for no font, so nothing calls for a context.
  renderOf(g);
  g.frame(1.f / 60);
  EXPECT_FALSE(renderOf(g).hasImGui());
  EXPECT_EQ(g.system<Renderer>(), &renderOf(g)) << "one renderer per game";
}

}  // namespace
}  // namespace rl
