#include "engine/ui/button.h"
#include "engine/ui/ui_builder.h"
#include "game/content/scenes/scene_builders.h"
#include "game/content/scenes/scene_indices.h"
#include "game/content/scenes/title_card.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {

namespace {

/// Solo play: the play scene's session component reads the mode on its first frame.
void startSoloPlay(Game& game) {
  write(prefsOf(game), kMode, kModeSolo);
  game.scenes().load(kPlayScene);
}

}  // namespace

void buildMenuScene(Game& game) {
  Canvas& canvas = buildTitleCard(game, "Escolha como jogar");
  auto& solo = createWidget<Button>(game, "Jogar sozinho", canvas.transform(), {0.5f, 0.5f}, {0, -80}, {360, 90});
  addLabel(solo, "Jogar sozinho", 36);
  solo.onClick.addListener([&game] { startSoloPlay(game); });
}

}  // namespace rl
