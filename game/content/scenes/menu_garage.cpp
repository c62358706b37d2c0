#include "game/content/scenes/menu_garage.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include <algorithm>

#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/content/bikes/bike_builder.h"
#include "game/content/bikes/bike_listing.h"
#include "game/content/bikes/bike_templates.h"
#include "game/economy/carregar_moto.h"
#include "game/economy/link.h"
#include "game/economy/select_moto.h"
#include "game/menus/rotate_in_y_axis.h"
#include "game/ads/interstitial_break.h"

namespace rl {
namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Color kPanel{0.16f, 0.18f, 0.24f, 0.95f};
constexpr Color kLockedText{1.0f, 0.75f, 0.45f};
constexpr Color kChosenText{0.65f, 0.9f, 0.65f};
constexpr float kGarageHeight = 120;  // the bike's name, above the screen's centre
// "Escolher" and "Jogar sozinho" share one row under the display stand, held
// to the screen's bottom edge just above the bottom row of small buttons
// (whose tops stand 86 units over that edge): the stand grows with the
// screen's height, so on taller screens it keeps its distance from a row tied
// to the bottom but would reach one tied to the centre.
constexpr Vec2 kBottom{0.5f, 0};
constexpr float kPlayRowHeight = 98;  // the row's bottom edge, over the screen's (the pivot is the bottom centre)
constexpr Vec2 kChooseSize{220, 72};
constexpr Vec2 kPlaySize{270, 72};
constexpr Vec2 kOnlineSize{270, 72};
constexpr float kPlayRowGap = 20;
// The row is centred as a whole: "Escolher", "Jogar sozinho", then the online button.
constexpr float kRowLeft = -(kChooseSize.x + kPlayRowGap + kPlaySize.x + kPlayRowGap + kOnlineSize.x) / 2;

Button& addButton(Game& game, Transform& parent, const char* name, const std::string& label, Vec2 at, Vec2 size,
                  float fontSize = 30, Vec2 anchor = kCentre) {
  auto& button = createWidget<Button>(game, name, parent, anchor, at, size);
  addLabel(button, label, fontSize);
  return button;
}

Text& addText(Game& game, Transform& parent, const char* name, const std::string& text, Vec2 at, Vec2 size,
              float fontSize, Color color = Color::white()) {
  auto& label = createWidget<Text>(game, name, parent, kCentre, at, size);
  label.text = text;
  label.fontSize = fontSize;
  label.color = color;
  return label;
}

// The stand stands in front of the menu's camera, under the bike's name; it
// turns slowly (the turn rule's "rotations" are degrees: 4 gives 25 degrees a second).
constexpr Vec3 kStandPosition{0, -0.8f, 4.4f};
constexpr float kStandTurn = 4;
constexpr Color kPlinthColor{0.18f, 0.20f, 0.26f};

/// The name of the bike the selection shows, kept in step with it.
class ShownBikeName : public Behaviour {
 public:
  Ref<SelectMoto> selection;
  Ref<Text> label;
  std::vector<std::string> names;

  void update() override {
    const SelectMoto* s = selection.get();
    Text* t = label.get();
    if (!s || !t || s->SelectedIndexBike < 0 || s->SelectedIndexBike >= static_cast<int>(names.size())) return;
    t->text = names[s->SelectedIndexBike];
  }
};

/// A turning plinth lit by its own light; the bikes' models stand on it.
GameObject& addDisplayStand(Game& game) {
  GameObject& stand = game.create("Suporte");
  stand.transform().setPosition(kStandPosition);
  stand.transform().setEulerAngles({0, 0, 0});
  stand.addComponent<RotateInYAxis>().rotationsPerSecond = kStandTurn;
  GameObject& plinth = game.create("Base", &stand.transform());
  plinth.transform().setLocalPosition({0, -0.05f, 0});
  plinth.addComponent<MeshRenderer>(cylinderMesh(1.0f, 0.1f, 40), std::make_shared<Material>("Base", kPlinthColor));
  GameObject& lamp = game.create("Luz do suporte");
  lamp.transform().setRotation(Quat::fromEuler(35, -30, 0));
  lamp.addComponent<Light>().setIntensity(1.2f);
  return stand;
}

/// The panel over a locked bike; its button unlocks the bike through its link.
GameObject& addUnlockPanel(Game& game, Transform& parent, const std::string& link) {
  auto& panel = createWidget<Image>(game, "Painel de desbloqueio", parent, kCentre, {0, kGarageHeight - 150},
                                    {620, 130});
  panel.color = kPanel;
  addText(game, panel.transform(), "Bloqueada", "Moto bloqueada: inscreva-se no canal para liberar",
          {0, 30}, {600, 40}, 24, kLockedText);
  Button& unlock = addButton(game, panel.transform(), "Desbloquear", "Desbloquear", {0, -28}, {260, 60}, 28);
  Link& opener = unlock.gameObject().addComponent<Link>();
  opener.LinkToOpen = link;
  unlock.onClick.addListener([&opener] { opener.UnlockMoto(); });
  return panel.gameObject();
}

}  // namespace

PlayRowSlot onlineButtonSlot() {
  const float x = kRowLeft + kChooseSize.x + kPlayRowGap + kPlaySize.x + kPlayRowGap + kOnlineSize.x / 2;
  return {kBottom, {x, kPlayRowHeight}, kOnlineSize};
}

void buildMenuGarage(Game& game, Canvas& canvas) {
  Transform& root = canvas.transform();
  SelectMoto& selection = canvas.gameObject().addComponent<SelectMoto>();
  GameObject& chosenDisplay = game.create("Moto escolhida", &root);
  CarregarMoto& chosen = chosenDisplay.addComponent<CarregarMoto>();

  GameObject& stand = addDisplayStand(game);
  ShownBikeName& shownName = canvas.gameObject().addComponent<ShownBikeName>();
  shownName.selection = Ref<SelectMoto>(&selection);
  shownName.label = Ref<Text>(&addText(game, root, "Moto", "", {0, kGarageHeight}, {400, 60}, 40));

  // Panels are shared by locked bikes with the same link.
  std::vector<std::string> panelLinks;
  const std::vector<BikeListing> listings = bikeListings(game);
  for (int i = 0; i < static_cast<int>(listings.size()); ++i) {
    const BikeListing& listing = listings[i];
    shownName.names.push_back(listing.displayName);
    Bike bike;
    // Models start hidden; the selection shows the one it lands on.
    const std::string id = bikeTemplateId(i);
    GameObject& model = buildBikeModel(game, id, readBikeData(game, id));
    model.transform().setParent(&stand.transform(), false);
    model.setActive(false);
    bike.bikeObj = Ref<GameObject>(&model);
    bike.needToUnlock = listing.needToUnlock;
    if (listing.needToUnlock) {
      auto known = std::find(panelLinks.begin(), panelLinks.end(), listing.unlockLink);
      bike.PanelSelected = static_cast<int>(known - panelLinks.begin());
      if (known == panelLinks.end()) {
        panelLinks.push_back(listing.unlockLink);
        selection.SubscribePanels.emplace_back(&addUnlockPanel(game, root, listing.unlockLink));
      }
    }
    selection.bikes.push_back(bike);
    chosen.bike.emplace_back(&addText(game, chosenDisplay.transform(), "Escolhida",
                                      "Moto escolhida: " + listing.displayName, {0, kGarageHeight - 60}, {620, 40},
                                      24, kChosenText)
                                  .gameObject());
  }

  addButton(game, root, "Anterior", "<", {-260, kGarageHeight}, {90, 90}, 44)
      .onClick.addListener([&selection] { selection.MoveIndex(-1); });
  addButton(game, root, "Proxima", ">", {260, kGarageHeight}, {90, 90}, 44)
      .onClick.addListener([&selection] { selection.MoveIndex(+1); });
  const Vec2 choosePosition{kRowLeft + kChooseSize.x / 2, kPlayRowHeight};
  const Vec2 playPosition{kRowLeft + kChooseSize.x + kPlayRowGap + kPlaySize.x / 2, kPlayRowHeight};
  Button& select = addButton(game, root, "Escolher", "Escolher", choosePosition, kChooseSize, 30, kBottom);
  select.onClick.addListener([&selection, &chosen] {
    selection.MotoSelect();
    chosen.SelectCharacter(selection.SelectedIndexBike);
  });
  selection.SelectBtn = Ref<GameObject>(&select.gameObject());

  addButton(game, root, "Jogar sozinho", "Jogar sozinho", playPosition, kPlaySize, 32, kBottom)
      .onClick.addListener([&game, &selection] {
        // The interstitial, if one is ready, comes between the menu and the ride.
        afterInterstitial(game, [&selection] { selection.PlayGame(); });
      });
}

}  // namespace rl
