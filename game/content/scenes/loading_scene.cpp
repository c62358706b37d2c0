#include "engine/render/camera.h"
#include "engine/ui/ui_builder.h"
#include "game/content/scenes/loading.h"
#include "game/content/scenes/scene_builders.h"
#include "game/content/scenes/title_card.h"
#include "game/session/initialize.h"

namespace rl {

void buildLoadingScene(Game& game) {
  Canvas& canvas = buildTitleCard(game, "Carregando...");
  canvas.gameObject().addComponent<Loading>();
  // Signed in before the menu lists or joins lobbies.
  canvas.gameObject().addComponent<Initialize>();
}

}  // namespace rl
