// Two bikes of one template side by side, drawn by the GL backend: the left
// one as it comes, the right one with other pieces fitted, and the same piece
// on each painted in a different colour. The drawn pixels show each bike's
// own paint. The pictures are kept in workshop-test-images/ to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/core/game.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/screenshot.h"
#include "engine/window/window.h"
#include "engine/window/window_driver.h"
#include "game/content/bikes/bike_templates.h"
#include "game/workshop/category.h"
#include "game/workshop/mod_piece.h"

namespace rl {
namespace {

constexpr float kFrame = 1.f / 60;
constexpr Color kGreen{0.1f, 0.9f, 0.1f, 1};
constexpr Color kMagenta{0.9f, 0.1f, 0.9f, 1};

std::filesystem::path imageDir() {
  auto dir = std::filesystem::current_path() / "workshop-test-images";
  std::filesystem::create_directories(dir);
  return dir;
}

/// A bike of template `id` held still at `at`, facing +z.
GameObject& parkedBike(Game& game, const std::string& id, Vec3 at) {
  GameObject& bike = game.templates().instantiate(id, at, Quat::identity());
  for (RigidBody* body : bike.getComponentsInChildren<RigidBody>(true)) body->setKinematic(true);
  return bike;
}

enum class Hue { Green, Magenta };

/// Pixels of `image` of a strong green or magenta within the screen rectangle
/// that a piece's drawn mesh covers.
int pixelsOf(Game& game, const PixelImage& image, const ModPiece& piece, Hue hue) {
  const Mesh& mesh = *piece.gameObject().getComponent<MeshRenderer>()->mesh();
  const Vec3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
  Vec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 local{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
    const std::optional<Vec2> p = worldToScreen(game, piece.transform().transformPoint(local));
    if (!p) continue;
    min = {std::min(min.x, p->x), std::min(min.y, p->y)};
    max = {std::max(max.x, p->x), std::max(max.y, p->y)};
  }
  int count = 0;
  for (int y = std::max(0, int(min.y)); y <= std::min(image.height - 1, int(max.y)); ++y)
    for (int x = std::max(0, int(min.x)); x <= std::min(image.width - 1, int(max.x)); ++x) {
      const uint8_t* c = image.at(x, y);
      const int r = c[0], g = c[1], b = c[2];
      count += hue == Hue::Green ? g > r + 40 && g > b + 40 : r > g + 40 && b > g + 40;
    }
  return count;
}

class PartsPicture : public testing::TestWithParam<int> {};

TEST_P(PartsPicture, TwoBikesOfOneTemplateDrawTheirOwnPiecesAndPaint) {
  if (!displayAvailable()) GTEST_SKIP() << "no display: run under xvfb-run";
  std::string whyNot;
  auto window = Window::open({.title = "oficina", .width = 800, .height = 480, .vsync = false}, whyNot);
  ASSERT_TRUE(window) << whyNot;
  Game game(GameConfig{.logToFile = false, .name = "pieces"});
  game.log().setEcho(false);
  registerBikeTemplates(game);
  WindowDriver driver(game, *window);

  const std::string id = bikeTemplateId(GetParam());
  GameObject& stock = parkedBike(game, id, {0, 0, -1.3f});
  GameObject& dressed = parkedBike(game, id, {0, 0, 1.3f});
  GameObject& cam = game.create("camera");
  cam.setTag(Camera::kMainCameraTag);
  const Vec3 eye{4.6f, 1.6f, 0}, at{0, 0.7f, 0};
  cam.transform().setPosition(eye);
  cam.transform().setRotation(Quat::lookRotation(at - eye));
  cam.addComponent<Camera>();
  GameObject& sun = game.create("sun");
  sun.transform().setRotation(Quat::lookRotation({-0.5f, -1, 0.3f}));
  sun.addComponent<Light>();
  game.create("floor").addComponent<MeshRenderer>(planeMesh({30, 30}), std::make_shared<Material>("floor", Color{0.5f, 0.55f, 0.5f}));
  driver.frame(kFrame);

  // The right bike wears the last piece of every category; the third category's is painted on both bikes.
  const std::vector<Category*> mine = categoriesOf(dressed), theirs = categoriesOf(stock);
  for (Category* c : mine) c->select(static_cast<int32_t>(c->pieces.size()) - 1);
  ModPiece& painted = *mine[2]->shownPiece();
  painted.SetColorPrimary(kGreen);
  painted.ColorsUpdate();
  ModPiece& other = *theirs[2]->select(static_cast<int32_t>(theirs[2]->pieces.size()) - 1);
  other.SetColorPrimary(kMagenta);
  other.ColorsUpdate();
  for (int i = 0; i < 10; ++i) {
    driver.frame(kFrame);
    driver.present();
  }
  driver.frame(kFrame);
  const auto path = imageDir() / ("pieces-on-" + id + ".png");
  EXPECT_TRUE(writeScreenshotPNG(path.string())) << path;
  const PixelImage image = readFramebuffer();
  driver.present();

  EXPECT_GT(pixelsOf(game, image, painted, Hue::Green), 20) << "the right bike's piece is drawn green";
  EXPECT_EQ(pixelsOf(game, image, painted, Hue::Magenta), 0);
  EXPECT_GT(pixelsOf(game, image, other, Hue::Magenta), 20) << "the left bike's is drawn magenta";
  EXPECT_EQ(pixelsOf(game, image, other, Hue::Green), 0);
}

INSTANTIATE_TEST_SUITE_P(Bikes, PartsPicture, testing::Range(0, 4));

}  // namespace
}  // namespace rl
