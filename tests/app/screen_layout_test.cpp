// The menu's and the play screen's layouts on common screen sizes: every
// control a player can reach lies wholly on screen, no two controls cover each
// other, none covers the menu's turning display stand (the plinth and the bike
// on it, at any angle of its turn) and none covers the play screen's minimap
// or a reading of the play screen (the speed, the earnings, the frame rate,
// the lobby's code), with the rider up or down.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/net/in_memory_transport.h"
#include "engine/net/network_manager.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/bike/moto_controller.h"
#include "game/content/scenes/game_content.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/rider/crash/moto_status.h"
#include "game/rider/crash/respawn_button.h"
#include "game/rider/tricks/tricks_controller.h"
#include "game/session/nexo_relay.h"
#include "tests/net/free_port.h"

namespace rl {
namespace {

constexpr float kFrame = 1.f / 60;

struct Control {
  std::string name;
  Rect rect;
  const UiElement* element = nullptr;
};

bool overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string describe(const Rect& r) {
  return "(" + std::to_string(int(r.min.x)) + "," + std::to_string(int(r.min.y)) + ")-(" +
         std::to_string(int(r.max.x)) + "," + std::to_string(int(r.max.y)) + ")";
}

/// What a player can press now (held driving controls included), with where it
/// lies on screen. Left out: the joystick, whose rectangle is the steering
/// area, a zone under the corner's buttons that takes the presses they leave;
/// and what is parked wholly off the screen (a closed console waits there).
std::vector<Control> controls(Game& game) {
  const Rect screen{{0, 0}, game.input().screenSize()};
  std::vector<Control> found;
  for (UiElement* e : game.findAll<UiElement>())
    if (e->visible() && e->takesPress() && !dynamic_cast<Joystick*>(e) && overlap(e->screenRect(), screen))
      found.push_back({e->gameObject().name(), e->screenRect(), e});
  return found;
}

/// What a player reads on the screen beside the controls: every shown text of a
/// screen-space canvas that is not part of one of `parts` (a button's label,
/// the map's place names). Texts in the world (names over the riders) are left out.
std::vector<Control> readings(Game& game, const std::vector<Control>& parts) {
  const Rect screen{{0, 0}, game.input().screenSize()};
  auto partOfOne = [&parts](const Text& t) {
    return std::any_of(parts.begin(), parts.end(), [&t](const Control& p) {
      return p.element && t.transform().isChildOf(p.element->transform());
    });
  };
  std::vector<Control> found;
  for (Text* t : game.findAll<Text>()) {
    const Canvas* canvas = t->gameObject().getComponentInParent<Canvas>();
    if (!t->visible() || t->text.empty() || !canvas || canvas->renderMode != Canvas::RenderMode::ScreenSpace ||
        !overlap(t->screenRect(), screen) || partOfOne(*t))
      continue;
    found.push_back({t->gameObject().name(), t->screenRect(), t});
  }
  return found;
}

bool named(const std::vector<Control>& shown, const std::string& name) {
  return std::any_of(shown.begin(), shown.end(), [&name](const Control& c) { return c.name == name; });
}

void expectOnScreenAndApart(const std::vector<Control>& shown, Vec2 screen) {
  for (size_t i = 0; i < shown.size(); ++i) {
    const Rect& r = shown[i].rect;
    EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.x && r.max.y <= screen.y)
        << shown[i].name << " at " << describe(r) << " leaves the screen";
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(overlap(r, shown[j].rect))
          << shown[i].name << " at " << describe(r) << " covers " << shown[j].name << " at "
          << describe(shown[j].rect);
  }
}

/// The menu at a screen size and a UI size (tenths).
struct MenuSetting {
  Vec2 screen;
  int uiSize;
};

struct MenuLayout : testing::TestWithParam<MenuSetting> {
  Game game{GameConfig{.logToFile = false, .name = "menu-layout"}};

  MenuLayout() {
    game.log().setEcho(false);
    game.log().setCapture(true);
    game.input().setScreenSize(screen());
    write(prefsOf(game), kUiSize, GetParam().uiSize);
    registerGameContent(game);
    game.scenes().load(kMenuScene);
    game.runFor(0.1f, kFrame);  // the scene wakes and the garage shows its first bike
  }

  static Vec2 screen() { return GetParam().screen; }
  std::vector<Control> controls() { return rl::controls(game); }

  /// The screen rectangle the display stand and its shown bike cover, over a half turn.
  Rect standOnScreen() {
    GameObject* stand = game.find("Suporte");
    Camera* camera = Camera::main(game);
    if (!stand || !camera) return {};
    Rect covered{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (float angle = 0; angle < 180; angle += 15) {
      stand->transform().setEulerAngles({0, angle, 0});
      for (MeshRenderer* r : game.findAll<MeshRenderer>()) {
        if (!r->transform().isChildOf(stand->transform()) && &r->transform() != &stand->transform()) continue;
        const Vec3 lo = r->mesh()->boundsMin(), hi = r->mesh()->boundsMax();
        for (int corner = 0; corner < 8; ++corner) {
          const Vec3 local{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
          const Vec3 p = camera->worldToScreenPoint(r->transform().transformPoint(local));
          covered.min = {std::min(covered.min.x, p.x), std::min(covered.min.y, p.y)};
          covered.max = {std::max(covered.max.x, p.x), std::max(covered.max.y, p.y)};
        }
      }
    }
    return covered;
  }
};

TEST_P(MenuLayout, EveryControlIsOnScreenAndClearOfTheOthers) {
  const std::vector<Control> shown = controls();
  ASSERT_GE(shown.size(), 8u) << "the menu's buttons, the name field and the wallet's trades";
  expectOnScreenAndApart(shown, screen());
}

TEST_P(MenuLayout, NoControlCoversTheDisplayStand) {
  const Rect stand = standOnScreen();
  ASSERT_GT(stand.max.x - stand.min.x, screen().x / 10) << "the stand and its bike are in view";
  for (const Control& c : controls())
    EXPECT_FALSE(overlap(c.rect, stand)) << c.name << " at " << describe(c.rect) << " covers the stand at "
                                         << describe(stand);
}

TEST_P(MenuLayout, TheOnlinePanelLiesWhollyOnScreenWithItsControlsApart) {
  Image* panel = game.findFirst<Image>(
      [](const Image& i) { return i.gameObject().name() == "Painel jogar online"; }, /*includeInactive=*/true);
  ASSERT_NE(panel, nullptr);
  panel->gameObject().setActive(true);
  game.frame(kFrame);
  const Rect r = panel->screenRect();
  EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen().x && r.max.y <= screen().y)
      << "the panel at " << describe(r) << " is cut by the screen's edge";
  std::vector<Control> inside;
  for (const Control& c : controls())
    if (c.element && c.element->transform().isChildOf(panel->transform())) inside.push_back(c);
  ASSERT_GE(inside.size(), 6u) << "the host form, join by code, direct connect, Atualizar, Fechar";
  expectOnScreenAndApart(inside, screen());
}

TEST_P(MenuLayout, TheRecommendedGamesPanelShutsOutTheMenuUntilClosedAndOpensAgain) {
  UiInput& ui = game.system<UiSystem>()->input();
  const std::vector<Control> menu = controls();
  for (const Control& c : menu)
    ASSERT_EQ(ui.elementAt((c.rect.min + c.rect.max) * 0.5f), c.element) << c.name << " takes its press";
  Button* open = ui.find<Button>("Jogos");
  ASSERT_NE(open, nullptr);
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit + 1));
    ui.click(*open);
    game.runFor(0.1f, kFrame);
    GameObject* shown = game.find("Canvas jogos recomendados");
    ASSERT_TRUE(shown && shown->activeInHierarchy()) << "one press opens the panel";
    // Every press meant for the menu lands on the panel or dies on the backdrop behind it.
    for (const Control& c : menu) {
      const UiElement* hit = ui.elementAt((c.rect.min + c.rect.max) * 0.5f);
      EXPECT_TRUE(!hit || hit->transform().isChildOf(shown->transform())) << c.name << " can still be pressed";
    }
    Button* close = ui.find<Button>("Fechar jogos");
    ASSERT_NE(close, nullptr);
    ui.click(*close);
    game.runFor(0.1f, kFrame);
    EXPECT_FALSE(shown->activeInHierarchy());
  }
}

/// The solo ride's screen at a screen size, a UI size (tenths) and a control
/// mode, with every reading it can show (the frame rate, a lobby's code); its
/// session runs over an in-memory transport rather than the solo UDP port
/// another program may hold.
struct PlaySetting {
  Vec2 screen;
  int uiSize;
  bool joystick;
};

struct PlayLayout : testing::TestWithParam<PlaySetting> {
  InMemoryHub hub;
  Game game{GameConfig{.logToFile = false, .name = "play-layout"}};

  PlayLayout() {
    game.log().setEcho(false);
    game.log().setCapture(true);
    game.input().setScreenSize(GetParam().screen);
    game.context().get<SoloPort>().port = test::freeUdpPort();
    write(prefsOf(game), kUiSize, GetParam().uiSize);
    write(prefsOf(game), kControllerMode, GetParam().joystick ? 1 : 0);
    write(prefsOf(game), kShowFps, 1);
    registerGameContent(game);
    write(prefsOf(game), kMode, kModeSolo);
    game.scenes().load(kPlayScene);
    game.frame(kFrame);
    if (NetworkManager* net = NetworkManager::instance(game))
      net->setTransport(std::make_unique<InMemoryTransport>(hub, "solo"));
    game.runFor(0.2f, kFrame);
    if (auto sessions = game.findAll<NexoRelay>(); !sessions.empty()) sessions.front()->lobby.id = kLobbyId;
    // The counter's first reading comes after half a second of real time.
    if (Text* fps = game.findFirst<Text>([](const Text& t) { return t.gameObject().name() == "FPS"; }))
      fps->text = "60 FPS";
    game.frame(kFrame);
  }

  static constexpr const char* kLobbyId = "9f3c61d0a4b27e85c1d6f0a3";  // as long as the lobby service's

  /// The controls, the map and the readings shown now.
  std::vector<Control> screenParts() {
    std::vector<Control> shown = controls(game);
    if (const Image* map = game.findFirst<Image>([](const Image& i) { return i.gameObject().name() == "Minimapa"; }))
      shown.push_back({"Minimapa", map->screenRect(), map});
    const std::vector<Control> read = readings(game, shown);
    shown.insert(shown.end(), read.begin(), read.end());
    return shown;
  }
};

TEST_P(PlayLayout, EveryControlAndReadingIsOnScreenAndClearOfTheOthersAndOfTheMap) {
  const std::vector<Control> shown = screenParts();
  ASSERT_GE(shown.size(), 10u) << "the driving controls, the tricks, the camera switch, Sair";
  for (const char* part : {"Minimapa", "Sair", "Velocidade", "Unidade", "Ganhos", "FPS", "Codigo da sala"})
    EXPECT_TRUE(named(shown, part)) << part << " is shown";
  expectOnScreenAndApart(shown, GetParam().screen);
}

TEST_P(PlayLayout, TheButtonToGetUpAfterACrashCoversNothing) {
  MotoController* bike = MotoController::Owner(game);
  ASSERT_NE(bike, nullptr) << "the local bike is out";
  bike->gameObject().getComponent<MotoStatus>()->dislodged.setValue(true);
  game.frame(kFrame);
  const std::vector<Control> shown = screenParts();
  ASSERT_TRUE(named(shown, kRespawnButtonName));
  expectOnScreenAndApart(shown, GetParam().screen);
}

/// The trick choice on a screen that shows the whole reference height and on one that does not.
struct TrickChoice : PlayLayout {
  UiInput& ui() { return game.system<UiSystem>()->input(); }
  int32_t chosen() {
    MotoController* bike = MotoController::Owner(game);
    const TricksController* tricks = bike ? bike->gameObject().getComponentInChildren<TricksController>(true) : nullptr;
    return tricks ? tricks->Active.value() : -2;
  }
  bool onScreen(const char* name) {
    for (const Control& c : controls(game))
      if (c.name == name) return true;
    return false;
  }
};

TEST_P(TrickChoice, EveryTrickCanBeChosenByPressAndByKey) {
  ASSERT_NE(MotoController::Owner(game), nullptr) << "the local bike is out";
  const bool column = GetParam().uiSize == 10;
  EXPECT_EQ(onScreen("Manobra 0"), column);
  EXPECT_EQ(onScreen("Manobra seguinte"), !column) << "one button in the column's place on a short screen";
  if (column) {
    ui().click(*ui().find<Button>("Manobra 2"));
    game.frame(kFrame);
    EXPECT_EQ(chosen(), 2);
  } else {
    Button* next = ui().find<Button>("Manobra seguinte");
    ASSERT_NE(next, nullptr);
    const Text* label = next->gameObject().getComponentInChildren<Text>();
    for (int32_t expected : {0, 1, 2, 3, -1, 0}) {
      ui().click(*next);
      game.frame(kFrame);
      EXPECT_EQ(chosen(), expected);
      game.frame(kFrame);
      EXPECT_EQ(label->text, ui().find<Button>(("Manobra " + std::to_string(expected)).c_str())
                                 ->gameObject().getComponentInChildren<Text>()->text)
          << "it shows the choice";
    }
  }
  game.input().setKey(Key::Num0, true);  // the keys choose whichever way the buttons stand
  game.frame(kFrame);
  game.input().setKey(Key::Num0, false);
  game.frame(kFrame);
  EXPECT_EQ(chosen(), -1);
}

INSTANTIATE_TEST_SUITE_P(ColumnAndShort, TrickChoice,
                         testing::Values(PlaySetting{{1280, 720}, 10, true}, PlaySetting{{1280, 720}, 12, true}),
                         [](const testing::TestParamInfo<PlaySetting>& s) {
                           return std::to_string(s.param.uiSize * 10);
                         });

/// Common screens, the last one 21:9, where the height the screens need is what bounds their size.
const Vec2 kScreenSizes[] = {{1280, 720}, {1920, 1080}, {1366, 768}, {800, 600},
                             {1024, 768}, {1280, 1024}, {1024, 600}, {2560, 1080}};
std::string sizeName(Vec2 size) { return std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)); }

/// Every screen at 100% and at every larger UI size the options offer.
std::vector<MenuSetting> menuSettings() {
  std::vector<MenuSetting> all;
  for (Vec2 screen : kScreenSizes)
    for (int size = 10; size <= kUiSizeMax; ++size) all.push_back({screen, size});
  return all;
}
void PrintTo(const MenuSetting& s, std::ostream* out) { *out << sizeName(s.screen) << " at " << s.uiSize * 10 << "%"; }
INSTANTIATE_TEST_SUITE_P(ScreenAndUiSizes, MenuLayout, testing::ValuesIn(menuSettings()),
                         [](const testing::TestParamInfo<MenuSetting>& s) {
                           return sizeName(s.param.screen) + "_" + std::to_string(s.param.uiSize * 10);
                         });

/// Every screen at every UI size the options offer, in both control modes.
std::vector<PlaySetting> playSettings() {
  std::vector<PlaySetting> all;
  for (Vec2 screen : kScreenSizes)
    for (int size = kUiSizeMin; size <= kUiSizeMax; ++size)
      for (bool joystick : {true, false}) all.push_back({screen, size, joystick});
  return all;
}
void PrintTo(const PlaySetting& s, std::ostream* out) {
  *out << sizeName(s.screen) << " at " << s.uiSize * 10 << "% with " << (s.joystick ? "the joystick" : "buttons");
}
INSTANTIATE_TEST_SUITE_P(ScreenAndUiSizes, PlayLayout, testing::ValuesIn(playSettings()),
                         [](const testing::TestParamInfo<PlaySetting>& s) {
                           return sizeName(s.param.screen) + "_" + std::to_string(s.param.uiSize * 10) + "_" +
                                  (s.param.joystick ? "joystick" : "buttons");
                         });

}  // namespace
}  // namespace rl
