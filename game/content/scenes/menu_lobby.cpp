/*
 * Builds the online panel over the menu: the room list on the left, the hosting and direct
 * connection forms on the right, and the menu button that opens it. One MultiplayerManager serves
 * them: the widgets' callbacks call it, and it is handed references to the texts and objects it
 * works with. Two small behaviours fill in the references to parts that a widget makes only when
 * it wakes. The panel is built once and then shown or hidden.
 */
#include "game/content/scenes/menu_lobby.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/navigation_scope.h"
#include "engine/ui/scroll_list.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/vertical_layout.h"
#include "game/ads/interstitial_break.h"
#include "game/content/scenes/menu_garage.h"
#include "game/content/scenes/menu_lobby_direct.h"
#include "game/content/scenes/menu_lobby_row.h"
#include "game/content/scenes/scene_indices.h"
#include "game/content/scenes/menu_lobby_widgets.h"
#include "game/menus/preference_keys.h"
#include "game/session/multiplayer_manager.h"

namespace rl {
namespace {

using namespace lobby_panel;

constexpr Color kPanel{0.10f, 0.12f, 0.16f, 1.0f};
constexpr int kPanelSortingOrder = 16;
constexpr int kFewestPlayers = 2;
constexpr int kMostPlayers = 8;
// The list takes the left of the panel, the forms the right.
constexpr float kListX = -225;
// In the panel's 1220 units (-610 to 610), the 660-wide list spans -555 to 105 and the 420-wide
// form widgets 145 to 565, which leaves 40 between them.
constexpr float kFormX = 355;

/// The list's rows go under its content, which the list makes when it wakes.
class LobbyListContent : public Behaviour {
 public:
  Ref<ScrollList> list;
  Ref<MultiplayerManager> manager;

  // Left to start() because the content does not exist while the panel is being built. If a link
  // or the content is missing, ContentParent stays as it was.
  void start() override {
    if (list.get() && manager.get() && list->content()) manager->ContentParent = &list->content()->gameObject();
  }
};

void addList(Game& game, Transform& panel, MultiplayerManager& manager) {
  const float top = 215;
  addText(game, panel, "Salas", "Salas online", {kListX, top + 45}, {640, 40}, 28, kHeading);
  // Each x is a column's centre, so a change of width moves both edges: "Sala" spans -533 to -323
  // and "Jogadores" -317 to -187, 6 units apart.
  struct Column {
    const char* title;
    float x, width;
  } columns[] = {{"Sala", kListX - 203, 210},
                 {"Jogadores", kListX - 27, 130},
                 {"Versão", kListX + 86, 80},
                 {"Ping", kListX + 163, 66}};
  for (const Column& c : columns)
    addText(game, panel, "Coluna", c.title, {c.x, top}, {c.width, 30}, 20, {0.75f, 0.78f, 0.85f},
            TextAnchor::MiddleCenter);
  // Has the same place and size as the list made below; change the two together.
  auto& well = createWidget<Image>(game, "Fundo da lista", panel, kCentre, {kListX, -15}, {660, 420});
  well.color = {0.06f, 0.07f, 0.10f, 1};
  well.rounding = 6;
  auto& list = createWidget<ScrollList>(game, "Lista de salas", panel, kCentre, {kListX, -15}, {660, 420});
  list.onValueChanged.addListener([&manager](float v) { manager.Continue(v); });
  LobbyListContent& content = list.gameObject().addComponent<LobbyListContent>();
  content.list = Ref<ScrollList>(&list);
  content.manager = Ref<MultiplayerManager>(&manager);
  addButton(game, panel, "Atualizar", "Atualizar", {kListX, -265}, {220, 50})
      .onClick.addListener([&manager] { manager.Refresh(); });
}

/// Hosting reads the name input's display label, which the input makes when it wakes.
class NameLabelLink : public Behaviour {
 public:
  Ref<InputField> field;
  Ref<MultiplayerManager> manager;

  // The label is linked here, once the field has made it. The hint is optional, so a field without
  // a placeholder still gets its name linked.
  void start() override {
    if (!field.get() || !manager.get()) return;
    manager->ServerName = Ref<Text>(field->textComponent());
    if (Text* hint = field->placeholder()) hint->text = "Nome da sala";
  }
};

/// "Jogadores: - 5 +": the count label itself is what hosting reads.
void addPlayerCount(Game& game, Transform& panel, MultiplayerManager& manager, float y) {
  addText(game, panel, "Rotulo jogadores", "Jogadores", {kFormX - 140, y}, {140, 44}, 22);
  // The number is kept nowhere but in this text. The buttons parse it and write it back, so it
  // must start with digits: std::stoi throws on text it can't read.
  Text& count = addText(game, panel, "Quantidade", std::to_string(kLobbyMaxPlayers.defaultValue), {kFormX + 40, y},
                        {60, 44}, 26, Color::white(), TextAnchor::MiddleCenter);
  manager.PlayerAmount = Ref<Text>(&count);
  auto step = [&count](int by) {
    // The result is held to 2..8: "+" at 8 gives 9, written back as 8, and "-" at 2 gives 1,
    // written back as 2.
    const int now = std::stoi(count.text) + by;
    count.text = std::to_string(now < kFewestPlayers ? kFewestPlayers : now > kMostPlayers ? kMostPlayers : now);
  };
  addButton(game, panel, "Menos jogadores", "-", {kFormX - 20, y}, {50, 44}, 28)
      .onClick.addListener([step] { step(-1); });
  addButton(game, panel, "Mais jogadores", "+", {kFormX + 100, y}, {50, 44}, 28)
      .onClick.addListener([step] { step(+1); });
}

/// The warning stays until the next "Criar sala" that is accepted leaves the menu.
void addHostForm(Game& game, Transform& panel, MultiplayerManager& manager) {
  addText(game, panel, "Criar", "Criar sala", {kFormX, 260}, {420, 40}, 28, kHeading);
  auto& name = createWidget<InputField>(game, "Nome da sala", panel, kCentre, {kFormX, 210}, {420, 50});
  name.characterLimit = 32;  // room to type past the rule and be told
  NameLabelLink& link = name.gameObject().addComponent<NameLabelLink>();
  link.field = Ref<InputField>(&name);
  link.manager = Ref<MultiplayerManager>(&manager);
  addPlayerCount(game, panel, manager, 155);
  Text& warning = addText(game, panel, "Aviso nome da sala",
                          "Nome inválido: de 1 a 11 letras sem acento, números ou _, sem espaços.", {kFormX, 45},
                          {420, 56}, 19, kWarning);
  // Starts hidden; the manager gets the object itself, so that it can show it.
  warning.gameObject().setActive(false);
  manager.warning = Ref<GameObject>(&warning.gameObject());
  addButton(game, panel, "Criar sala", "Criar sala", {kFormX, 100}, {220, 50})
      .onClick.addListener([&manager] { manager.Host(); });
  // Submitting the name hosts just as the button does. The submitted string is ignored because
  // hosting reads the label linked by NameLabelLink.
  name.onSubmit.addListener([&manager](const std::string&) { manager.Host(); });
}

/// Shown by the browser when a listed host runs a newer game; "OK" hides it.
void addOutdatedNotice(Game& game, Transform& panel, MultiplayerManager& manager) {
  auto& notice = createWidget<Image>(game, "Desatualizado", panel, kCentre, {0, 0}, {760, 170});
  notice.color = {0.2f, 0.13f, 0.1f, 0.98f};
  notice.rounding = 8;
  addText(game, notice.transform(), "Aviso versao",
          "Existe uma versão mais nova do jogo.\nAtualize para jogar com todos.", {0, 25}, {720, 80}, 26, kWarning,
          TextAnchor::MiddleCenter);
  GameObject& shown = notice.gameObject();
  addButton(game, notice.transform(), "OK versao", "OK", {0, -50}, {140, 46})
      .onClick.addListener([&shown] { shown.setActive(false); });
  shown.setActive(false);
  manager.DesatualizadoMessage = Ref<GameObject>(&shown);
}

}  // namespace

void buildMenuLobby(Game& game, Canvas& menu) {
  registerLobbyRowTemplate(game);
  // The manager sits on its own object under the menu, not on the panel, so closing the panel does
  // not deactivate it.
  GameObject& holder = game.create("Jogar online", &menu.transform());
  MultiplayerManager& manager = holder.addComponent<MultiplayerManager>();
  manager.ServerPanelPrefab = kLobbyRowTemplateId;
  // Hosting and joining, listed or direct, go to the ride as "Jogar sozinho"
  // does: the interstitial, if one is ready, comes in between.
  manager.toPlayScene = [&game] { afterInterstitial(game, [&game] { game.scenes().load(kPlayScene); }); };

  Canvas& overlay = createCanvas(game, "Canvas jogar online");
  overlay.sortingOrder = kPanelSortingOrder;
  overlay.keepReferenceInView = true;  // the panel fills the reference width: never cut on 4:3 or 5:4
  auto& panel = createWidget<Image>(game, "Painel jogar online", overlay.transform(), kCentre, {0, 0}, {1220, 680});
  panel.color = kPanel;
  Transform& p = panel.transform();
  addList(game, p, manager);
  addHostForm(game, p, manager);
  buildDirectConnect(game, p, manager, {kFormX, -40});
  GameObject& panelObject = panel.gameObject();
  // Back does the same as "Fechar": the panel is hidden, not destroyed, so the references held by
  // the manager and the callbacks stay valid.
  panelObject.addComponent<NavigationScope>().onBack.addListener([&panelObject] { panelObject.setActive(false); });
  addButton(game, p, "Fechar online", "Fechar", {520, 305}, {150, 44})
      .onClick.addListener([&panelObject] { panelObject.setActive(false); });
  // Added after the list and the forms because it lies across the middle of the panel, over parts
  // of both.
  addOutdatedNotice(game, p, manager);
  panelObject.setActive(false);

  // The garage works out this place from its own row sizes, so the button follows when they
  // change. Now the row is 220 + 20 + 270 + 20 + 270 = 800 wide and starts at -400, which puts
  // this button's centre at x 265.
  const PlayRowSlot slot = onlineButtonSlot();
  auto& open = createWidget<Button>(game, "Jogar online", menu.transform(), slot.anchor, slot.position, slot.size);
  addLabel(open, "Jogar online", 32);
  // Asks for the rooms at each opening, so the player need not press "Atualizar" first.
  open.onClick.addListener([&panelObject, &manager] {
    panelObject.setActive(true);
    manager.Refresh();
  });
}

}  // namespace rl
