#include "game/content/scenes/menu_garage.h"
#include "game/content/scenes/menu_wallet.h"
#include "game/content/scenes/scene_builders.h"
#include "game/content/scenes/title_card.h"

namespace rl {

namespace {
constexpr float kTitleHeight = 300;
}  // namespace

void buildMenuScene(Game& game) {
  Canvas& canvas = buildTitleCard(game, "Escolha sua moto", kTitleHeight);
  buildMenuGarage(game, canvas);
  // The wallet's error box goes last, over the rest.
  buildMenuWallet(game, canvas);
}

}  // namespace rl
