#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_builder.h"
#include "game/content/scenes/menu_garage.h"
#include "game/content/scenes/menu_wallet.h"
#include "game/content/scenes/scene_builders.h"
#include "game/content/scenes/options_panel.h"
#include "game/content/scenes/title_card.h"
#include "game/menus/name_select.h"

namespace rl {

namespace {

constexpr float kTitleHeight = 300;
constexpr Vec2 kTopRight{1, 1};

/// The rider's name, top right: the field, "Salvar", and the warning for a bad length.
void addNameField(Game& game, Canvas& canvas) {
  Transform& root = canvas.transform();
  auto& label = createWidget<Text>(game, "Rotulo nome", root, kTopRight, {-30, -20}, {330, 36});
  label.text = "Seu nome";
  label.fontSize = 24;
  label.alignment = TextAnchor::MiddleLeft;
  auto& field = createWidget<InputField>(game, "Nome", root, kTopRight, {-150, -60}, {210, 50});
  field.characterLimit = 64;  // room to type past the limit and be told
  auto& save = createWidget<Button>(game, "Salvar", root, kTopRight, {-30, -60}, {110, 50});
  addLabel(save, "Salvar", 22);
  auto& warning = createWidget<Text>(game, "Aviso nome", root, kTopRight, {-30, -115}, {330, 40});
  warning.text = "O nome precisa ter de 2 a 32 letras.";
  warning.fontSize = 20;
  warning.color = {1.0f, 0.62f, 0.55f};
  warning.gameObject().setActive(false);
  NameSelect& select = field.gameObject().addComponent<NameSelect>();
  select.name = Ref<InputField>(&field);
  select.warning = Ref<GameObject>(&warning.gameObject());
  save.onClick.addListener([&select] { select.SaveName(); });
  field.onSubmit.addListener([&select](const std::string&) { select.SaveName(); });
}

}  // namespace

void buildMenuScene(Game& game) {
  Canvas& canvas = buildTitleCard(game, "Escolha sua moto", kTitleHeight);
  buildMenuGarage(game, canvas);
  addNameField(game, canvas);
  buildOptionsPanel(game, canvas, OptionsPlace::Menu, {1, 0}, {-30, 30});
  // The wallet's error box goes last, over the rest.
  buildMenuWallet(game, canvas);
}

}  // namespace rl
