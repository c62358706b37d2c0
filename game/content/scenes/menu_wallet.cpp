/*
 * Lays out the wallet's part of the menu around one DinheiroCarteira. That component is created
 * first, because the builders store references to their widgets in it and their buttons call it.
 * No balance is worked out here: the buttons pass an amount to the wallet, and the wallet holds
 * the texts and objects that show the outcome. The error box must be built after the rest so that
 * it is drawn on top.
 */
#include "game/content/scenes/menu_wallet.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "game/economy/dinheiro_carteira.h"
#include "game/menus/abrir_fechar.h"

namespace rl {
namespace {

constexpr Vec2 kTopLeft{0, 1};
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Color kPanel{0.16f, 0.18f, 0.24f, 0.95f};
constexpr Color kCover{0.08f, 0.09f, 0.12f, 0.97f};
constexpr Color kMoneyColor{0.55f, 0.9f, 0.55f};
constexpr Color kDiamondColor{0.55f, 0.85f, 1.0f};
constexpr Color kErrorColor{1.0f, 0.62f, 0.55f};
// Diamonds the buttons trade and what the skins cost.
constexpr int kDiamondsPerTrade = 1;
constexpr int kSkinsPrice = 5;

Text& addText(Game& game, Transform& parent, const char* name, const std::string& text, Vec2 anchor, Vec2 at,
              Vec2 size, float fontSize, Color color = Color::white()) {
  auto& label = createWidget<Text>(game, name, parent, anchor, at, size);
  label.text = text;
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = TextAnchor::MiddleLeft;
  return label;
}

// Anchored to the top left corner only, so the centred buttons of the skins corner and the error
// box call createWidget themselves.
Button& addButton(Game& game, Transform& parent, const char* name, const std::string& label, Vec2 at, Vec2 size) {
  auto& button = createWidget<Button>(game, name, parent, kTopLeft, at, size);
  addLabel(button, label, 22);
  return button;
}

void addBalances(Game& game, Transform& root, DinheiroCarteira& wallet) {
  addText(game, root, "Rotulo dinheiro", "Dinheiro", kTopLeft, {30, -30}, {150, 40}, 26);
  // The number is a label apart from its caption, so the wallet can rewrite it alone; the "0" is
  // only the starting text.
  wallet.moneyText = Ref<Text>(&addText(game, root, "Dinheiro", "0", kTopLeft, {180, -30}, {160, 40}, 26, kMoneyColor));
  addText(game, root, "Rotulo diamantes", "Diamantes", kTopLeft, {30, -75}, {150, 40}, 26);
  wallet.diamondsText =
      Ref<Text>(&addText(game, root, "Diamantes", "0", kTopLeft, {180, -75}, {160, 40}, 26, kDiamondColor));
  // The caption spells out the amount as fixed text, so a change to kDiamondsPerTrade needs a
  // matching change here.
  addButton(game, root, "Trocar diamante", "Trocar 1 diamante: +10", {30, -125}, {270, 50})
      .onClick.addListener([&wallet] { wallet.trocadiamantes(kDiamondsPerTrade); });
}

/// The skins corner, and the opaque cover over it until it is paid for. It
/// sits low enough in the left column to stay clear of the garage's "<" even
/// on a 5:4 screen, where the centred garage and stand come nearest to the left edge.
void addSkins(Game& game, Transform& root, DinheiroCarteira& wallet) {
  auto& skins = createWidget<Image>(game, "Skins", root, kTopLeft, {30, -370}, {250, 110});
  skins.color = kPanel;
  addText(game, skins.transform(), "Skins liberadas", "Skins liberadas!", kCentre, {10, 0}, {230, 40}, 24);
  // The same size as the panel and created after its text, so it hides "Skins liberadas!"
  // completely while it is active.
  auto& cover = createWidget<Image>(game, "Bloqueio das skins", skins.transform(), kCentre, {0, 0}, {250, 110});
  cover.color = kCover;
  // A child of the cover, so hiding the cover takes the pay button away in the same step and the
  // price cannot be paid from here again.
  auto& pay = createWidget<Button>(game, "Liberar skins", cover.transform(), kCentre, {0, 0}, {230, 90});
  // Both the caption and the amount passed to LiberarSkin come from kSkinsPrice, which keeps the
  // price shown and the price asked the same.
  addLabel(pay, "Liberar skins:\n" + std::to_string(kSkinsPrice) + " diamantes", 22);
  pay.onClick.addListener([&wallet] { wallet.LiberarSkin(kSkinsPrice); });
  // Despite its name, the field receives the whole cover, not the button; switching this object
  // off is what reveals the skins.
  wallet.btn_bloquarParaUsarSkins = Ref<GameObject>(&cover.gameObject());
}

/// Made last so it lies over everything; "OK" puts it away.
void addErrorBox(Game& game, Transform& root, DinheiroCarteira& wallet) {
  // Text and button are children of the box, so a single setActive shows or hides all three.
  auto& box = createWidget<Image>(game, "Caixa de erro", root, kCentre, {0, 0}, {900, 260});
  box.color = kCover;
  auto& text = createWidget<Text>(game, "Erro", box.transform(), kCentre, {0, 40}, {840, 150});
  text.fontSize = 26;
  text.color = kErrorColor;
  auto& ok = createWidget<Button>(game, "OK", box.transform(), kCentre, {0, -85}, {200, 60});
  addLabel(ok, "OK", 28);
  GameObject& boxObject = box.gameObject();
  AbrirFechar& closer = ok.gameObject().addComponent<AbrirFechar>();
  // The closer sits on the OK button, inside the box it hides, so both captured references belong
  // to the same group of objects.
  ok.onClick.addListener([&closer, &boxObject] { closer.hideIt(boxObject); });
  boxObject.setActive(false);
  // The wallet gets the box and its text separately: one to switch on, the other to fill with the
  // message.
  wallet.errorBox = Ref<GameObject>(&boxObject);
  wallet.errorText = Ref<Text>(&text);
}

}  // namespace

void buildMenuWallet(Game& game, Canvas& canvas) {
  Transform& root = canvas.transform();
  DinheiroCarteira& wallet = game.create("Carteira", &root).addComponent<DinheiroCarteira>();
  addBalances(game, root, wallet);
  addSkins(game, root, wallet);
  addErrorBox(game, root, wallet);
}

}  // namespace rl
