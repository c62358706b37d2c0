#include "engine/render/camera.h"
#include "engine/ui/ui_builder.h"
#include "game/content/scenes/loading.h"
#include "game/content/scenes/scene_builders.h"
#include "game/content/scenes/title_card.h"

namespace rl {

void buildLoadingScene(Game& game) {
  Canvas& canvas = buildTitleCard(game, "Carregando...");
  canvas.gameObject().addComponent<Loading>();
}

}  // namespace rl
