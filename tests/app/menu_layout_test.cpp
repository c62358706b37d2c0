// The menu's layout on common screen sizes: every control a player can reach
// lies wholly on screen, no two controls cover each other, and none covers the
// turning display stand (the plinth and the bike on it, at any angle of its turn).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_system.h"
#include "game/content/scenes/game_content.h"
#include "game/content/scenes/scene_indices.h"

namespace rl {
namespace {

constexpr float kFrame = 1.f / 60;

struct Control {
  std::string name;
  Rect rect;
};

bool overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string describe(const Rect& r) {
  return "(" + std::to_string(int(r.min.x)) + "," + std::to_string(int(r.min.y)) + ")-(" +
         std::to_string(int(r.max.x)) + "," + std::to_string(int(r.max.y)) + ")";
}

struct MenuLayout : testing::TestWithParam<Vec2> {
  Game game{GameConfig{.logToFile = false, .name = "menu-layout"}};

  MenuLayout() {
    game.log().setEcho(false);
    game.log().setCapture(true);
    game.input().setScreenSize(GetParam());
    registerGameContent(game);
    game.scenes().load(kMenuScene);
    game.runFor(0.1f, kFrame);  // the scene wakes and the garage shows its first bike
  }

  /// What a player can press now, with where it lies on screen.
  std::vector<Control> controls() {
    std::vector<Control> found;
    for (UiElement* e : game.findAll<UiElement>())
      if (e->visible() && e->navigable()) found.push_back({e->gameObject().name(), e->screenRect()});
    return found;
  }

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
  const Vec2 screen = GetParam();
  const std::vector<Control> shown = controls();
  ASSERT_GE(shown.size(), 8u) << "the menu's buttons, the name field and the wallet's trades";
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

TEST_P(MenuLayout, NoControlCoversTheDisplayStand) {
  const Rect stand = standOnScreen();
  ASSERT_GT(stand.max.x - stand.min.x, GetParam().x / 10) << "the stand and its bike are in view";
  for (const Control& c : controls())
    EXPECT_FALSE(overlap(c.rect, stand)) << c.name << " at " << describe(c.rect) << " covers the stand at "
                                         << describe(stand);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, MenuLayout,
                         testing::Values(Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{1366, 768}, Vec2{800, 600},
                                         Vec2{1024, 768}, Vec2{1280, 1024}),
                         [](const testing::TestParamInfo<Vec2>& size) {
                           return std::to_string(int(size.param.x)) + "x" + std::to_string(int(size.param.y));
                         });

}  // namespace
}  // namespace rl
