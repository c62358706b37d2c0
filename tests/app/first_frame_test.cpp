// The first frame a window presents of solo play, read back from the GL back
// buffer: it already shows the bike behind which the follow camera settles,
// not a black screen or the camera's view while it waits for the bike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/net/in_memory_transport.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/png_writer.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/window/window.h"
#include "engine/window/window_driver.h"
#include "game/bike/moto_controller.h"
#include "game/content/scenes/game_content.h"
#include "game/content/scenes/scene_indices.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/session/nexo_relay.h"
#include "game/session/player_spawner.h"
#include "tests/net/free_port.h"

namespace rl {
namespace {

constexpr float kFrame = 1.f / 60;
constexpr int kWidth = 640, kHeight = 360;

std::filesystem::path imageDir() {
  auto dir = std::filesystem::current_path() / "first-frame-images";
  std::filesystem::create_directories(dir);
  return dir;
}

MotoController* ownBike(Game& game) {
  NetworkManager* net = NetworkManager::instance(game);
  if (!net) return nullptr;
  for (NetworkObject* o : net->spawnedObjects())
    if (o->isOwner() && !o->gameObject().getComponent<PlayerSpawner>())
      if (auto* moto = o->gameObject().getComponent<MotoController>()) return moto;
  return nullptr;
}

double meanBrightness(const PixelImage& image) {
  double sum = 0;
  for (uint8_t v : image.pixels) sum += v;
  return sum / (image.pixels.size() * 255.0);
}

/// Where two pictures of one frame differ: how many pixels, and their bounds.
struct Difference {
  int pixels = 0;
  int left = kWidth, right = -1, top = kHeight, bottom = -1;
};
Difference differenceOf(const PixelImage& a, const PixelImage& b) {
  Difference d;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint8_t *p = a.at(x, y), *q = b.at(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 30) continue;
      ++d.pixels;
      d.left = std::min(d.left, x), d.right = std::max(d.right, x);
      d.top = std::min(d.top, y), d.bottom = std::max(d.bottom, y);
    }
  return d;
}

TEST(FirstFrame, TheFirstFramePresentedOfSoloPlayAlreadyShowsTheBike) {
  if (!displayAvailable()) GTEST_SKIP() << "no display: run under xvfb-run";
  std::string whyNot;
  auto window = Window::open({.title = "first frame", .width = kWidth, .height = kHeight, .vsync = false}, whyNot);
  ASSERT_TRUE(window) << whyNot;
  InMemoryHub hub;  // outlives the game's transport
  Game game{GameConfig{.logToFile = false, .name = "first-frame"}};
  game.log().setEcho(false);
  game.context().get<SoloPort>().port = test::freeUdpPort();
  registerGameContent(game);
  write(prefsOf(game), kMode, kModeSolo);
  WindowDriver driver(game, *window);
  game.scenes().load(kPlayScene);

  // As the window's run loop does: frames not worth showing are drawn, never presented.
  int held = 0;
  for (; held < 300; ++held) {
    driver.frame(kFrame);
    if (held == 0)  // the scene is built: its session rides in memory, not on the solo UDP port
      NetworkManager::instance(game)->setTransport(std::make_unique<InMemoryTransport>(hub, "solo"));
    if (renderOf(game).lastFrameWorthShowing()) break;
  }
  ASSERT_TRUE(renderOf(game).lastFrameWorthShowing()) << "no frame worth showing in " << held << " frames";
  EXPECT_GE(held, 1) << "the frame that only loads the scene is not presented";
  const PixelImage first = readFramebuffer();
  writePNG((imageDir() / "first-frame.png").string(), first);
  ASSERT_EQ(first.width, kWidth);
  EXPECT_GT(meanBrightness(first), 0.2) << "not a black frame";

  // The same frame drawn again without the bike's meshes: what differs is the bike.
  MotoController* bike = ownBike(game);
  ASSERT_NE(bike, nullptr) << "the bike exists by the first frame presented";
  for (MeshRenderer* r : bike->gameObject().getComponentsInChildren<MeshRenderer>(true)) r->setEnabled(false);
  renderOf(game).render();
  const PixelImage withoutBike = readFramebuffer();
  writePNG((imageDir() / "first-frame-without-bike.png").string(), withoutBike);
  driver.present();

  const Difference d = differenceOf(first, withoutBike);
  EXPECT_GT(d.pixels, kWidth * kHeight / 100) << "the bike covers a good part of the picture";
  EXPECT_GT(d.left, kWidth / 4);
  EXPECT_LT(d.right, kWidth * 3 / 4) << "seen from behind, in the middle of the picture";
  EXPECT_GT(d.bottom, kHeight / 2);
  EXPECT_GT(d.top, kHeight / 8) << "below the top of the picture: the camera stands above and behind it";
}

}  // namespace
}  // namespace rl
