#include "game/content/scenes/fechar_jogo.h"

#include "engine/core/game.h"

namespace rl {

void FecharJogo::update() {
  if (game().input().keyDown(Key::Escape)) SairDoJogo();
}

void FecharJogo::SairDoJogo() {
  game().log().info("Saiu do jogo");
  game().quit();
}

}  // namespace rl
