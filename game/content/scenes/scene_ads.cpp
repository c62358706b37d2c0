/*
 * Places the ad components in the menu and play scenes and builds the panel that asks whether the
 * player wants ads. Both buttons and the back action end in the same helper, which stores the
 * choice, clears the stored request, updates the running ads kit and hides the panel. Whether the
 * panel starts visible depends on that stored request, read once while it is being built.
 */
#include "game/content/scenes/scene_ads.h"

#include "engine/ads/ads_kit.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/navigation_scope.h"
#include "engine/ui/ui_builder.h"
#include "game/ads/banner.h"
#include "game/ads/interstial.h"
#include "game/ads/load_ad.h"
#include "game/ads/ragdoll_ad.h"
#include "game/ads/rewarded.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {
namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
// Stored value that makes addAdsChoice show the panel; answer() replaces it with the other one.
constexpr int kAdsSettingsRequested = -1;
constexpr int kAdsSettingsAnswered = 0;
// Over the rest of the menu.
constexpr int kChoiceSortingOrder = 50;

/// Stores the player's answer, applies it to the kit at once, and takes the panel down.
void answer(Game& game, GameObject& panel, bool adsOn) {
  PreferenceStore& prefs = prefsOf(game);
  prefs.setInt(ads::kAdsOnPref, adsOn ? 1 : 0);
  // Cleared on every answer, back included; left at -1, the question would come up again the next
  // time the panel is built.
  write(prefs, kAdsSettingsRequest, kAdsSettingsAnswered);
  ads::AdsKit& kit = ads::adsKitOf(game);
  // Starts from the kit's current settings so that only adsOn changes and the other fields keep
  // their values.
  ads::AdsSettings settings = kit.settings();
  settings.adsOn = adsOn;
  kit.setSettings(settings);
  panel.setActive(false);
}

}  // namespace

void addMenuAds(Game& game) {
  GameObject& holder = game.create("Anuncios");
  holder.addComponent<Interstial>();
  holder.addComponent<LoadAd>();
}

void addPlayAds(Game& game) {
  GameObject& holder = game.create("Anuncios");
  holder.addComponent<Banner>().bannerPosition = ads::AdPosition::Bottom;
  holder.addComponent<Rewarded>();
  holder.addComponent<RagdollAd>();
}

GameObject& addAdsChoice(Game& game) {
  Canvas& canvas = createCanvas(game, "Escolha de anuncios");
  canvas.sortingOrder = kChoiceSortingOrder;
  // The canvas object is the root of the backdrop and the panel, so switching it off hides both.
  // The listeners below hold it by reference.
  GameObject& choice = canvas.gameObject();
  // The menu waits behind it for the answer.
  auto& backdrop = createWidget<Image>(game, "Fundo", canvas.transform(), kCentre, {0, 0}, {4000, 4000});
  backdrop.color = {0.02f, 0.03f, 0.05f, 0.75f};
  auto& panel = createWidget<Image>(game, "Pergunta", canvas.transform(), kCentre, {0, -40}, {820, 330});
  panel.color = {0.10f, 0.12f, 0.16f, 1.0f};
  panel.rounding = 12;
  auto& title = createWidget<Text>(game, "Titulo", panel.transform(), kCentre, {0, 120}, {760, 50});
  title.text = "Anúncios";
  title.fontSize = 34;
  auto& text = createWidget<Text>(game, "Explicacao", panel.transform(), kCentre, {0, 35}, {760, 110});
  text.text = "Os anúncios deste jogo mostram outros jogos que recomendamos.\nVocê quer ver anúncios?";
  text.fontSize = 24;
  // The buttons are 340 wide and centred at -190 and 190, so they span -360 to -20 and 20 to 360:
  // a gap of 40 between them and 50 to each edge of the 820 wide panel.
  auto& yes = createWidget<Button>(game, "Mostrar anuncios", panel.transform(), kCentre, {-190, -100}, {340, 70});
  addLabel(yes, "Mostrar anúncios", 26);
  yes.onClick.addListener([&game, &choice] { answer(game, choice, true); });
  auto& no = createWidget<Button>(game, "Sem anuncios", panel.transform(), kCentre, {190, -100}, {340, 70});
  addLabel(no, "Não mostrar anúncios", 26);
  no.onClick.addListener([&game, &choice] { answer(game, choice, false); });
  // Keys move between the two answers; back (Esc) keeps ads as they are.
  choice.addComponent<NavigationScope>().onBack.addListener(
      [&game, &choice] { answer(game, choice, ads::adsKitOf(game).settings().adsOn); });
  choice.setActive(read(prefsOf(game), kAdsSettingsRequest) == kAdsSettingsRequested);
  return choice;
}

}  // namespace rl
