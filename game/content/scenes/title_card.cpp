/*
 * Builds the shared card: a tagged main camera that also carries the quit behaviour, then a canvas
 * with backdrop, title and subtitle. The backdrop is created before the texts so that they lie
 * over it.
 */
#include "game/content/scenes/title_card.h"

#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "game/content/scenes/fechar_jogo.h"

namespace rl {

namespace {
constexpr Color kBackdrop{0.10f, 0.12f, 0.16f, 1.0f};
constexpr Color kTitleColor{1.00f, 0.78f, 0.22f};
}  // namespace

Canvas& buildTitleCard(Game& game, std::string subtitle, float titleHeight, float backdropOpacity) {
  GameObject& camera = game.create("Main Camera");
  camera.setTag(Camera::kMainCameraTag);
  camera.addComponent<Camera>();
  camera.addComponent<FecharJogo>();

  Canvas& canvas = createCanvas(game, "Canvas");
  auto& backdrop = createWidget<Image>(game, "Fundo", canvas.transform(), {0.5f, 0.5f}, {0, 0}, {4000, 4000});
  backdrop.color = kBackdrop;
  // Replaces the alpha of 1 in kBackdrop, so the constant only supplies the colour.
  backdrop.color.a = backdropOpacity;
  auto& title = createWidget<Text>(game, "Titulo", canvas.transform(), {0.5f, 0.5f}, {0, titleHeight}, {900, 80});
  title.text = "Roda Livre";
  title.fontSize = 48;  // the largest size the UI font is rasterised at: crisp, not stretched
  title.color = kTitleColor;
  // Follows the title at a fixed 80 units below: with the default height of 110 it is centred at
  // 30, which leaves 10 units between the two boxes.
  auto& line = createWidget<Text>(game, "Subtitulo", canvas.transform(), {0.5f, 0.5f}, {0, titleHeight - 80}, {900, 60});
  line.text = std::move(subtitle);
  line.fontSize = 32;
  return canvas;
}

}  // namespace rl
