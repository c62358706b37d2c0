#include "game/content/scenes/play_workshop_screens.h"

#include "engine/core/game.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "game/camera/drag_camera.h"
#include "game/effects/key_shortcut.h"
#include "game/workshop/oficina_system.h"

namespace rl {

namespace {

Button* backButtonOf(GameObject& screens) {
  Transform* found = screens.transform().find(kWorkshopBackButtonName);
  return found ? found->gameObject().getComponent<Button>() : nullptr;
}

void addTitle(Game& game, Transform& canvas) {
  Text& title = createWidget<Text>(game, "Titulo", canvas, {0.5f, 1}, {0, -40}, {600, 64});
  title.text = "Oficina";
  title.fontSize = 46;
  title.outlineWidth = 2;
}

void addBackButton(Game& game, Transform& canvas) {
  auto& back = createWidget<Button>(game, kWorkshopBackButtonName, canvas, {0, 0}, {30, 30}, {220, 84});
  addLabel(back, kWorkshopBackButtonName, 34);
}

}  // namespace

GameObject& buildWorkshopScreens(Game& game) {
  Canvas& canvas = createCanvas(game, kWorkshopScreensName);
  canvas.sortingOrder = 5;
  addTitle(game, canvas.transform());
  addBackButton(game, canvas.transform());
  canvas.gameObject().addComponent<DragCamera>();
  return canvas.gameObject();
}

void wireWorkshopScreens(GameObject& screens, OficinaSystem& system) {
  Ref<OficinaSystem> target = system;
  auto back = [target] {
    if (target) target->EnterOficina(false);
  };
  if (Button* button = backButtonOf(screens)) {
    button->onClick.addListener(back);
    KeyShortcut& key = button->gameObject().addComponent<KeyShortcut>();
    key.key = Key::Backspace;
    key.action = back;
  }
}

}  // namespace rl
