// The play screen's signal buttons: left, hazard and right, top left under
// the speed readout. Each is an icon the local bike tints while its lamps
// blink, and it works the local player's bike (keys Z, X, C).
#include "engine/core/game.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "game/bike/moto_controller.h"
#include "game/content/bikes/effects_content.h"
#include "game/effects/key_shortcut.h"
#include "game/effects/pisca_alerta_setas_system.h"
#include "game/effects/signal_icons.h"

namespace rl {

namespace {

using Activation = void (PiscaAlertaSetasSystem::*)();

struct SignalButtonLayout {
  const char* name;
  const char* label;
  Key key;
  Activation activate;
  float x;
};

Image& addSignalButton(Game& game, Transform& screen, const SignalButtonLayout& b) {
  Button& button = createWidget<Button>(game, b.name, screen, {0, 1}, {b.x, -112}, {104, 64});
  Image& icon = button.gameObject().addComponent<Image>();
  icon.color = PiscaAlertaSetasSystem::kIconDark;
  icon.rounding = 10;
  Text& label = addLabel(button, b.label, 30);
  label.color = {0.1f, 0.1f, 0.1f, 1};
  Game* g = &game;
  const Activation activate = b.activate;
  auto press = [g, activate] {
    MotoController* bike = MotoController::Owner(*g);
    if (auto* lights = bike ? bike->gameObject().getComponent<PiscaAlertaSetasSystem>() : nullptr) (lights->*activate)();
  };
  button.onClick.addListener(press);
  auto& key = button.gameObject().addComponent<KeyShortcut>();
  key.key = b.key;
  key.action = press;
  return icon;
}

}  // namespace

void addSignalButtons(Game& game, GameObject& playScreenRoot) {
  Transform& screen = playScreenRoot.transform();
  SignalIcons& icons = game.context().get<SignalIcons>();
  icons.left = addSignalButton(game, screen, {"Seta esquerda", "<", Key::Z, &PiscaAlertaSetasSystem::ActivateSetaEsquerda, 24});
  icons.hazard = addSignalButton(game, screen, {"Pisca-alerta", "Alerta", Key::X, &PiscaAlertaSetasSystem::ActivatePiscaAlerta, 136});
  icons.right = addSignalButton(game, screen, {"Seta direita", ">", Key::C, &PiscaAlertaSetasSystem::ActivateSetaDireita, 248});
}

}  // namespace rl
