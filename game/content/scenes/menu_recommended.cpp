/*
 * Builds the list of other games as an overlay canvas of its own, with a fixed set of rows made
 * once and hidden. A RecommendedGames component is given its feed address, bundled file and cache
 * folder; its onChanged callback copies the current entries into the rows. One AbrirFechar shows
 * and hides the whole overlay for the menu's button, the close button and the back action. The
 * overlay is switched off last, once everything is wired.
 */
#include "game/content/scenes/menu_recommended.h"

#include <cstdlib>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/navigation_scope.h"
#include "engine/ui/ui_builder.h"
#include "game/content/content_path.h"
#include "game/menus/abrir_fechar.h"
#include "game/menus/game_prefs.h"
#include "game/menus/open_link.h"
#include "game/menus/preference_keys.h"
#include "game/menus/recommended_games.h"

namespace rl {
namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
// The most games the panel can show; entries after the fourth are left out.
constexpr int kRows = 4;
constexpr float kRowHeight = 84;
constexpr int kPanelSortingOrder = 15;

/// $XDG_CACHE_HOME/rodalivre/catalogue, or ~/.cache/rodalivre/catalogue.
std::filesystem::path catalogueCache() {
  // An empty variable counts as unset, so it falls through to the home folder instead of giving a
  // relative path.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "rodalivre/catalogue";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".cache/rodalivre/catalogue";
  // With neither variable set, the empty path is what goes on to cacheFolder.
  return {};
}

// Plain pointers to widgets that the game's objects hold; a Row owns nothing and can be copied
// into the callback.
struct Row {
  GameObject* object;
  Image* picture;
  Text* title;
  OpenLink* link;
};

Row addRow(Game& game, Transform& panel, int i) {
  // The rows sit at 110, 26, -58 and -142. The last picture ends at -178, above the close button's
  // top edge at -210.
  float y = 110 - i * kRowHeight;
  GameObject& row = game.create("Jogo " + std::to_string(i + 1), &panel);
  // The row spans the whole panel, so its children's offsets count from the panel's centre, and
  // one setActive on it covers picture, title and button together.
  row.addComponent<RectTransform>().stretch();
  auto& picture = createWidget<Image>(game, "Imagem", row.transform(), kCentre, {-260, y}, {72, 72});
  auto& title = createWidget<Text>(game, "Titulo", row.transform(), kCentre, {-20, y}, {380, 60});
  title.fontSize = 24;
  title.alignment = TextAnchor::MiddleLeft;
  auto& open = createWidget<Button>(game, "Abrir", row.transform(), kCentre, {250, y}, {120, 56});
  addLabel(open, "Abrir", 22);
  OpenLink& link = open.gameObject().addComponent<OpenLink>();
  // The link is read when the button is pressed, so onChanged can put in another address without
  // adding a listener.
  open.onClick.addListener([&link] { link.OpenTheLink(); });
  row.setActive(false);
  return {&row, &picture, &title, &link};
}

}  // namespace

void buildRecommendedGames(Game& game, Canvas& canvas) {
  Canvas& overlay = createCanvas(game, "Canvas jogos recomendados");
  // Below the options panel's canvas, which sorts at 20.
  overlay.sortingOrder = kPanelSortingOrder;
  // Modal: the menu lies dimmed behind the panel and takes no press while it is open.
  auto& backdrop = createWidget<Image>(game, "Fundo jogos", overlay.transform(), kCentre, {0, 0}, {4000, 4000});
  backdrop.color = {0.02f, 0.03f, 0.05f, 0.75f};
  // Tall enough to cover the play row under it whole, short of the toolbox row.
  auto& panel = createWidget<Image>(game, "Jogos recomendados", overlay.transform(), kCentre, {0, 10}, {680, 560});
  panel.color = {0.10f, 0.12f, 0.16f, 1.0f};
  auto& heading = createWidget<Text>(game, "Titulo jogos", panel.transform(), kCentre, {0, 235}, {600, 50});
  heading.text = "Jogos recomendados";
  heading.fontSize = 30;

  std::vector<Row> rows;
  for (int i = 0; i < kRows; ++i) rows.push_back(addRow(game, panel.transform(), i));

  RecommendedGames& games = panel.gameObject().addComponent<RecommendedGames>();
  games.feedUrl = read(prefsOf(game), kRecommendedGamesUrl);
  games.bundledFeed = contentPath("catalogue/recommended_games.json");
  games.cacheFolder = catalogueCache();
  // The rows are captured by copy because the local vector ends with this function. The loop
  // visits all four rows, so a shorter list hides the leftovers: with two entries, rows 0 and 1
  // show and rows 2 and 3 are switched off.
  games.onChanged = [&games, rows] {
    for (int i = 0; i < kRows; ++i) {
      const bool shown = i < static_cast<int>(games.entries().size());
      rows[i].object->setActive(shown);
      if (!shown) continue;
      const RecommendedGames::Entry& entry = games.entries()[i];
      // An entry may have no picture; a later call to onChanged can replace the placeholder.
      rows[i].picture->sprite = entry.picture ? entry.picture : RecommendedGames::placeholder();
      rows[i].title->text = entry.game.title;
      rows[i].link->linkToOpen = entry.game.link;
    }
  };

  auto& close = createWidget<Button>(game, "Fechar jogos", panel.transform(), kCentre, {0, -235}, {200, 50});
  addLabel(close, "Fechar", 22);
  AbrirFechar& closer = close.gameObject().addComponent<AbrirFechar>();
  GameObject& shown = overlay.gameObject();  // the backdrop and the panel come and go together
  close.onClick.addListener([&closer, &shown] { closer.hideIt(shown); });
  shown.addComponent<NavigationScope>().onBack.addListener([&closer, &shown] { closer.hideIt(shown); });

  // This button belongs to the menu's canvas, not to the overlay, so it stays when the overlay is
  // hidden.
  auto& open = createWidget<Button>(game, "Jogos", canvas.transform(), {0, 0}, {430, 30}, {120, 56});
  addLabel(open, "Jogos", 20);
  // The backdrop covers "Jogos" while the panel is open, so it only opens it.
  open.onClick.addListener([&closer, &shown] { closer.showIt(shown); });
  shown.setActive(false);
}

}  // namespace rl
