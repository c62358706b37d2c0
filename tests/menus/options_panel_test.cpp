// The menu's options panel as a player meets it: each quality button, once
// pressed, is the one marked as chosen.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/quality.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/ui_system.h"
#include "game/content/scenes/game_content.h"
#include "game/content/scenes/scene_indices.h"

namespace rl {
namespace {

// Loads the real menu scene, opens the options panel by clicking its button, and then presses the
// quality buttons through the UI system's own input. After a press and one frame, the test
// compares the quality level with the button's index, then checks the label colour of all three
// buttons, so a mark left behind on the previous choice fails as well.
constexpr float kFrame = 1.f / 60;

TEST(OptionsPanel, ThePressedQualityButtonIsMarkedAndNoOther) {
  Game game{GameConfig{.logToFile = false, .name = "options-panel"}};
  game.log().setEcho(false);
  game.log().setCapture(true);
  game.input().setScreenSize({1280, 720});
  registerGameContent(game);
  game.scenes().load(kMenuScene);
  game.runFor(0.1f, kFrame);
  UiInput& ui = game.system<UiSystem>()->input();
  Button* options = ui.find<Button>("Abrir opcoes");
  ASSERT_NE(options, nullptr);
  ui.click(*options);
  game.frame(kFrame);

  // The order matters: the index of a caption is the quality level its button must set, from 0 for
  // Alta to 2 for Baixa.
  const char* buttons[] = {"Alta", "Media", "Baixa"};
  // Level 2 comes up twice, so the mark must also return to a button that has lost it.
  for (int pressed : {2, 1, 0, 2}) {
    Button* button = ui.find<Button>(buttons[pressed]);
    ASSERT_NE(button, nullptr) << buttons[pressed];
    ui.click(*button);
    game.frame(kFrame);
    EXPECT_EQ(game.context().get<QualitySettings>().level(), pressed);
    for (int level = 0; level < 3; ++level) {
      const Text* label = ui.find<Button>(buttons[level])->gameObject().getComponentInChildren<Text>();
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->color == ui_style::kAccent, level == pressed)
          << buttons[level] << " after pressing " << buttons[pressed];
    }
  }
}

}  // namespace
}  // namespace rl
