#include "engine/render/render_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_builder.h"
#include "game/content/scenes/menu_garage.h"
#include "game/content/scenes/menu_lobby.h"
#include "game/content/scenes/menu_wallet.h"
#include "game/content/scenes/scene_builders.h"
#include "game/content/scenes/menu_recommended.h"
#include "game/content/scenes/options_panel.h"
#include "game/content/scenes/scene_ads.h"
#include "game/content/scenes/title_card.h"
#include "engine/ui/image.h"
#include "game/menus/activate_object.h"
#include "game/menus/controls_help.h"
#include "game/menus/disable_and_enable.h"
#include "game/menus/name_select.h"
#include "game/menus/open_link.h"
#include "game/menus/ui_room.h"

namespace rl {

namespace {

constexpr float kTitleHeight = 300;
constexpr Vec2 kTopRight{1, 1};
// Where the toolbox's buttons lead.
constexpr const char* kGamePageLink = "https://www.youtube.com/results?search_query=roda+livre+jogo+de+moto";
constexpr const char* kRateLink = "https://www.youtube.com/results?search_query=roda+livre+jogo+de+moto+review";
// The menu fills its reference's whole height (the title over the stand, the
// rows of buttons under it): a larger UI size grows it only while all of that
// still fits the screen, which on a 16:9 screen is not at all.
constexpr Vec2 kMenuRoom{1080, 720};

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
  // A notice that hides itself a moment after a name is kept.
  auto& saved = createWidget<Text>(game, "Nome salvo", root, kTopRight, {-30, -115}, {330, 40});
  saved.text = "Nome salvo!";
  saved.fontSize = 20;
  saved.color = {0.65f, 0.9f, 0.65f};
  saved.gameObject().addComponent<DisableAndEnable>().time = 2;
  saved.gameObject().setActive(false);
  auto saveName = [&select, &warning, &saved] {
    select.SaveName();
    saved.gameObject().setActive(!warning.gameObject().activeSelf());
  };
  save.onClick.addListener(saveName);
  field.onSubmit.addListener([saveName](const std::string&) { saveName(); });
}

/// "Como jogar": a "?" button that shows and hides the controls' summary.
void addHelp(Game& game, Canvas& canvas) {
  Transform& root = canvas.transform();
  auto& help = createWidget<Image>(game, "Como jogar", root, {0.5f, 0.5f}, {0, -40}, {720, 300});
  help.color = {0.10f, 0.12f, 0.16f, 1.0f};
  auto& text = createWidget<Text>(game, "Controles", help.transform(), {0.5f, 0.5f}, {0, 0}, {640, 280});
  text.alignment = TextAnchor::MiddleLeft;  // a table of keys reads down its left edge
  text.gameObject().addComponent<ControlsHelp>();
  text.fontSize = 21;
  help.gameObject().setActive(false);
  auto& button = createWidget<Button>(game, "Ajuda", root, {1, 0}, {-200, 30}, {56, 56});
  addLabel(button, "?", 30);
  ActivateObject& toggle = button.gameObject().addComponent<ActivateObject>();
  toggle.objectToActivate = Ref<GameObject>(&help.gameObject());
  toggle.button = Ref<Button>(&button);
}

/// The game's page and a rating, opened in the player's browser.
void addToolbox(Game& game, Canvas& canvas) {
  Transform& root = canvas.transform();
  struct Entry {
    const char* name;
    const char* label;
    const char* link;
    float x;
  } entries[] = {
      {"Pagina do jogo", "Página do jogo", kGamePageLink, 30},
      {"Avaliar", "Avaliar o jogo", kRateLink, 230},
  };
  for (const Entry& e : entries) {
    auto& button = createWidget<Button>(game, e.name, root, {0, 0}, {e.x, 30}, {180, 56});
    addLabel(button, e.label, 20);
    OpenLink& opener = button.gameObject().addComponent<OpenLink>();
    opener.linkToOpen = e.link;
    button.onClick.addListener([&opener] { opener.OpenTheLink(); });
  }
}

}  // namespace

/// A night-blue sky behind the card, so the display stand shows against the card's own colours.
void setTheMenuLook(Game& game) {
  RenderSettings& look = game.context().get<RenderSettings>();
  look.skyTop = {0.08f, 0.09f, 0.13f};
  look.skyHorizon = {0.16f, 0.18f, 0.24f};
  look.skyBelowHorizon = {0.10f, 0.11f, 0.15f};
  look.fog = false;
}

void buildMenuScene(Game& game) {
  setTheMenuLook(game);
  Canvas& canvas = buildTitleCard(game, "Escolha sua moto", kTitleHeight, /*backdropOpacity=*/0);
  buildMenuGarage(game, canvas);
  buildMenuLobby(game, canvas);
  addNameField(game, canvas);
  addToolbox(game, canvas);
  buildRecommendedGames(game, canvas);
  addHelp(game, canvas);
  buildOptionsPanel(game, canvas, OptionsPlace::Menu, {1, 0}, {-30, 30});
  // The wallet's error box goes last, over the rest.
  buildMenuWallet(game, canvas);
  addMenuAds(game);
  addAdsChoice(game);
  game.create("Espaco das telas").addComponent<UiRoom>().room = kMenuRoom;
}

}  // namespace rl
