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

/// The explanation of the last forced return to the menu, shown once: it is cleared as it is shown.
void showStoredError(Game& game, Canvas& canvas) {
  PreferenceStore& prefs = prefsOf(game);
  const std::string error = read(prefs, kError);
  if (error.empty()) return;
  auto& notice = createWidget<Text>(game, "Erro", canvas.transform(), {0.5f, 0.5f}, {0, -220}, {1000, 120});
  notice.text = error;
  notice.fontSize = 24;
  notice.color = {1.0f, 0.62f, 0.55f};
  write(prefs, kError, "");
}

}  // namespace

void buildMenuScene(Game& game) {
  Canvas& canvas = buildTitleCard(game, "Escolha como jogar");
  auto& solo = createWidget<Button>(game, "Jogar sozinho", canvas.transform(), {0.5f, 0.5f}, {0, -80}, {360, 90});
  addLabel(solo, "Jogar sozinho", 36);
  solo.onClick.addListener([&game] { startSoloPlay(game); });
  showStoredError(game, canvas);
}

}  // namespace rl
