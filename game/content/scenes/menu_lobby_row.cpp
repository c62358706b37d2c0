/*
 * Describes one row of the lobby list as a template, with buildRow registered under the row's id.
 * buildRow creates the background, the text columns, the bar and the button, then hands references
 * to the row's ServerPanelManager and LobbyPing, since the texts stay empty here. The bar pictures
 * are painted in code once and shared between rows.
 */
#include "game/content/scenes/menu_lobby_row.h"

#include <memory>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "game/session/lobby_ping.h"
#include "game/session/server_panel_manager.h"

namespace rl {
namespace {

// Columns are set out from the left edge and the button from the right. Each column's x plus its
// width stays short of the next x: the name takes 14 + 210 = 224, and the player count starts at
// 230.
constexpr Vec2 kLeft{0, 0.5f};
constexpr Vec2 kRight{1, 0.5f};
constexpr Color kRowColor{0.22f, 0.25f, 0.32f, 1};
constexpr int kBarWidth = 60, kBarHeight = 14;

/// A fill bar: the left `filled` share in `colour`, the rest dim.
SpritePtr fillBar(const char* name, float filled, Color colour) {
  auto bar = std::make_shared<Sprite>();
  bar->name = name;
  bar->width = kBarWidth;
  bar->height = kBarHeight;
  bar->rgba.resize(static_cast<size_t>(kBarWidth) * kBarHeight * 4);
  // Adding a half rounds to the nearest column: 0.34 of 60 is 20.4 and lights 20 columns, 0.67
  // lights 40.
  const int lit = static_cast<int>(filled * kBarWidth + 0.5f);
  for (int y = 0; y < kBarHeight; ++y)
    for (int x = 0; x < kBarWidth; ++x) {
      const Color c = x < lit ? colour : Color{0.35f, 0.37f, 0.42f, 1};
      uint8_t* p = &bar->rgba[(static_cast<size_t>(y) * kBarWidth + x) * 4];
      // The cast drops the fraction, so 0.45 becomes 114; components must stay within 0 to 1 to
      // fit a byte.
      p[0] = static_cast<uint8_t>(c.r * 255);
      p[1] = static_cast<uint8_t>(c.g * 255);
      p[2] = static_cast<uint8_t>(c.b * 255);
      p[3] = 255;
    }
  return bar;
}

/// Few players: green; about half full: yellow; nearly or quite full: red.
std::vector<PlayersIndicator> fillBands() {
  // Static, so the three pictures are painted on the first call only; the returned copies point to
  // the same sprites. Each picture is filled to the upper end of its band, not to the lobby's
  // exact share.
  static const std::vector<PlayersIndicator> bands{
      {0.0f, 0.34f, fillBar("Vazia", 0.34f, {0.45f, 0.85f, 0.45f, 1})},
      {0.34f, 0.67f, fillBar("Metade", 0.67f, {0.95f, 0.8f, 0.3f, 1})},
      {0.67f, 1.0f, fillBar("Cheia", 1.0f, {0.95f, 0.4f, 0.35f, 1})},
  };
  return bands;
}

Text& addColumn(Game& game, Transform& row, const char* name, float x, float width, TextAnchor alignment) {
  auto& label = createWidget<Text>(game, name, row, kLeft, {x, 0}, {width, 40});
  label.fontSize = 22;
  label.alignment = alignment;
  label.wrap = false;
  return label;
}

GameObject& buildRow(Game& game) {
  GameObject& row = game.create(kLobbyRowTemplateId);
  row.addComponent<RectTransform>().place({0.5f, 1}, {0, 0}, {0, kLobbyRowHeight});
  Image& background = row.addComponent<Image>();
  background.color = kRowColor;
  background.rounding = 6;
  Transform& t = row.transform();
  ServerPanelManager& panel = row.addComponent<ServerPanelManager>();
  // The name and the player count are handed over as objects, the bar and the version as
  // components, as the fields of ServerPanelManager ask.
  panel.ServerName = &addColumn(game, t, "Nome", 14, 210, TextAnchor::MiddleLeft).gameObject();
  panel.PlayerCount = &addColumn(game, t, "Jogadores", 230, 60, TextAnchor::MiddleCenter).gameObject();
  auto& bar = createWidget<Image>(game, "Lotacao", t, kLeft, {300, 0}, {kBarWidth, kBarHeight});
  panel.Indicator = Ref<Image>(&bar);
  panel.Indicators = fillBands();
  panel.Version = Ref<Text>(&addColumn(game, t, "Versao", 368, 80, TextAnchor::MiddleCenter));
  row.addComponent<LobbyPing>().label = Ref<Text>(&addColumn(game, t, "Ping", 452, 66, TextAnchor::MiddleCenter));
  auto& join = createWidget<Button>(game, "Entrar", t, kRight, {-10, 0}, {110, 42});
  addLabel(join, "Entrar", 22);
  // The reference holds because the button is a child of the row that carries the panel.
  join.onClick.addListener([&panel] { panel.Join(); });
  return row;
}

}  // namespace

void registerLobbyRowTemplate(Game& game) { game.templates().add(kLobbyRowTemplateId, buildRow); }

}  // namespace rl
