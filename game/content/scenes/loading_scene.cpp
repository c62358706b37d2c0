#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/ui_builder.h"
#include "game/bike/controls/driving_keys.h"
#include "game/content/scenes/loading.h"
#include "game/content/scenes/scene_builders.h"
#include "game/content/scenes/title_card.h"
#include "game/menus/screens_randomizer.h"
#include "game/session/initialize.h"

namespace rl {

namespace {

// One tip is shown under the title, picked anew at every start. A key named
// in a tip is the one the player drives with now (rebound or not).
std::vector<std::string> tipsFor(const DrivingKeys& keys) {
  return {
      "Dica: segure \"Grau\" (ou " + keysText(keys, DrivingAction::Wheelie) + ") para empinar a moto.",
      "Dica: caiu? Toque em \"Levantar\" (ou R) para voltar para a moto.",
      "Dica: o botão \"Câmera\" troca para a visão de cima do guidão.",
      "Dica: nas \"Opções\" você muda o controle, o volume e a distância de visão.",
  };
}

void addTips(Game& game, Canvas& canvas) {
  ScreensRandomizer& tips = canvas.gameObject().addComponent<ScreensRandomizer>();
  for (const std::string& tip : tipsFor(drivingKeys(game))) {
    auto& text = createWidget<Text>(game, "Tela", canvas.transform(), {0.5f, 0.5f}, {0, -120}, {1000, 60});
    text.text = tip;
    text.fontSize = 26;
    text.color = {0.85f, 0.88f, 0.95f};
    text.gameObject().setActive(false);
    tips.Telas.emplace_back(&text.gameObject());
  }
}

}  // namespace

void buildLoadingScene(Game& game) {
  Canvas& canvas = buildTitleCard(game, "Carregando...");
  canvas.gameObject().addComponent<Loading>();
  addTips(game, canvas);
  // Signed in before the menu lists or joins lobbies.
  canvas.gameObject().addComponent<Initialize>();
}

}  // namespace rl
