/*
 * Builds the key panel once, hidden, from the list of driving actions. A row's button tells the
 * KeyRebinder on the panel which action to listen for, and the onChanged callback given to the
 * rebinder rewrites the key texts and the status line from the current bindings. The buttons
 * therefore hold no key state of their own.
 */
#include "game/content/scenes/key_bindings_panel.h"

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/navigation_scope.h"
#include "engine/ui/ui_builder.h"
#include "game/bike/controls/driving_keys.h"
#include "game/menus/key_rebinder.h"

namespace rl {
namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
// Over the options panel it opens from.
constexpr int kSortingOrder = 30;
constexpr float kRow = 50;
constexpr Color kPanel{0.10f, 0.12f, 0.16f, 1.0f};

Button& addButton(Game& game, Transform& parent, const std::string& name, const std::string& label, Vec2 at,
                  Vec2 size) {
  auto& b = createWidget<Button>(game, name, parent, kCentre, at, size);
  addLabel(b, label, 22);
  return b;
}

}  // namespace

GameObject& buildKeyBindingsPanel(Game& game) {
  Canvas& overlay = createCanvas(game, "Canvas teclas");
  overlay.sortingOrder = kSortingOrder;
  const auto& actions = drivingActions();
  // The 3 counts the title, the status line and the bottom buttons. With 4 actions, top is (4 + 3)
  // * 50 / 2 = 175: the title stands at 175, the rows run from 125 down to -25, the status is at
  // -75 and the buttons are at -125.
  const float top = (static_cast<float>(actions.size()) + 3) * kRow / 2;
  // As large as the options panel under it, so nothing of it shows round the edges.
  auto& panel = createWidget<Image>(game, "Teclas", overlay.transform(), kCentre, {0, 0}, {760, 620});
  panel.color = kPanel;
  auto& title = createWidget<Text>(game, "Titulo teclas", panel.transform(), kCentre, {0, top}, {400, 44});
  title.text = "Teclas";
  title.fontSize = 30;

  KeyRebinder& rebinder = panel.gameObject().addComponent<KeyRebinder>();
  std::vector<Text*> keyTexts;
  float y = top - kRow;
  for (const DrivingActionInfo& a : actions) {
    auto& label = createWidget<Text>(game, std::string(a.label), panel.transform(), kCentre, {-170, y}, {240, 40});
    label.text = std::string(a.label);
    label.fontSize = 22;
    label.alignment = TextAnchor::MiddleLeft;
    Button& keys = addButton(game, panel.transform(), "Tecla " + std::string(a.label), "", {120, y}, {300, 42});
    // Relies on the label being the button's first child. It was made empty, for onChanged to
    // fill.
    keyTexts.push_back(keys.gameObject().transform().child(0)->gameObject().getComponent<Text>());
    keys.onClick.addListener([&rebinder, action = a.action] { rebinder.listen(action); });
    y -= kRow;
  }
  auto& status = createWidget<Text>(game, "Aviso teclas", panel.transform(), kCentre, {0, y}, {600, 40});
  status.fontSize = 20;
  status.color = {1.0f, 0.85f, 0.4f, 1};
  y -= kRow;
  // The vector is copied into the callback because the local one ends with this function. Its
  // order is that of drivingActions(), so index i pairs a text with its action.
  rebinder.onChanged = [&game, keyTexts, &status, &rebinder] {
    const DrivingKeys& keys = drivingKeys(game);
    for (size_t i = 0; i < keyTexts.size(); ++i)
      if (keyTexts[i]) keyTexts[i]->text = keysText(keys, drivingActions()[i].action);
    status.text = rebinder.message;
  };
  GameObject& root = panel.gameObject();
  addButton(game, panel.transform(), "Restaurar padrao", "Restaurar padrão", {-140, y}, {250, 46})
      .onClick.addListener([&rebinder] { rebinder.resetAll(); });
  addButton(game, panel.transform(), "Fechar teclas", "Fechar", {140, y}, {200, 46})
      .onClick.addListener([&root] { root.setActive(false); });
  root.addComponent<NavigationScope>().onBack.addListener([&root] { root.setActive(false); });
  // Called once by hand, or the key buttons would stay blank until the first change.
  rebinder.onChanged();
  root.setActive(false);
  return root;
}

}  // namespace rl
