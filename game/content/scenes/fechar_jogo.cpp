#include "game/content/scenes/fechar_jogo.h"

#include "engine/core/game.h"
#include "engine/ui/ui_navigation.h"

namespace rl {

// After the frame's updates, so that an Esc the menus used up (closing a
// panel, ending the typing in a field) does not also quit.
void FecharJogo::lateUpdate() {
  if (game().input().keyDown(Key::Escape) && !game().context().get<UiBackTaken>().thisFrame) SairDoJogo();
}

void FecharJogo::SairDoJogo() {
  game().log().info("Saiu do jogo");
  game().quit();
}

}  // namespace rl
