// A small scene drawn by OpenGL under a real display (Xvfb with Mesa's
// software renderer in `make test`), written to a PNG, read back through zlib
// and checked by pixels: a lit box shadowing the ground, an emissive lamp,
// and a Portuguese label drawn with ImGui.
#include <gtest/gtest.h>

#include <imgui.h>

#include <filesystem>

#include "engine/core/game.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/quality.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/window/run_loop.h"
#include "engine/window/window.h"
#include "engine/window/window_driver.h"
#include "tests/render/png_reader.h"

namespace rl {
namespace {

constexpr const char* kLabel = "Não foi possível conectar";
constexpr Vec2 kLabelAt = {20, 20};
constexpr float kLabelSize = 32;

struct Rgb {
  float r, g, b;
  float brightness() const { return (r + g + b) / 3; }
};

// Mean colour of the 5 x 5 pixels around p.
Rgb sample(const PixelImage& img, Vec2 p) {
  Rgb sum{0, 0, 0};
  int n = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      int x = int(p.x) + dx, y = int(p.y) + dy;
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      const uint8_t* px = img.at(x, y);
      sum.r += px[0], sum.g += px[1], sum.b += px[2];
      ++n;
    }
  return {sum.r / n, sum.g / n, sum.b / n};
}

// Images are kept for a look after the run, next to the test binary (CTest's
// working directory), so separate build folders never share them.
std::filesystem::path outputDir() {
  auto dir = std::filesystem::current_path() / "render-test-images";
  std::filesystem::create_directories(dir);
  return dir;
}

// A grey ground, a red box on it, a sun falling to +X at 45 degrees so the
// box's shadow lies to its right, an amber lamp switched on to its left, and
// a camera behind and above looking at the box.
class RenderScene : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!displayAvailable()) GTEST_SKIP() << "no display: run under xvfb-run";
    std::string whyNot;
    window_ = Window::open({.title = "render test", .width = 640, .height = 360, .vsync = false},
                           whyNot);
    ASSERT_TRUE(window_) << whyNot;
    driver_ = std::make_unique<WindowDriver>(game_, *window_);
    game_.context().get<QualitySettings>().setLevel(GetParam());
    build();
  }
  void TearDown() override {
    driver_.reset();
    window_.reset();
  }

  void build() {
    GameObject& cam = game_.create("camera");
    cam.setTag(Camera::kMainCameraTag);
    cam.transform().setPosition({0, 6, -10});
    cam.transform().setRotation(Quat::lookRotation(Vec3{0, 0, 2} - Vec3{0, 6, -10}));
    cam.addComponent<Camera>();

    GameObject& sun = game_.create("sun");
    sun.transform().setRotation(Quat::lookRotation({1, -1, 0}));
    light_ = &sun.addComponent<Light>();
    light_->setShadows(LightShadows::Soft);

    game_.create("ground").addComponent<MeshRenderer>(
        planeMesh({40, 40}), std::make_shared<Material>("Ground", Color{0.6f, 0.6f, 0.6f}));

    GameObject& box = game_.create("box");
    box.transform().setPosition({0, 1, 0});
    box.addComponent<MeshRenderer>(boxMesh({2, 2, 2}),
                                   std::make_shared<Material>("Box", Color{0.8f, 0.2f, 0.2f}));

    GameObject& lamp = game_.create("lamp");
    lamp.transform().setPosition(kLampAt);
    auto& lampRenderer = lamp.addComponent<MeshRenderer>(
        sphereMesh(0.5f), std::make_shared<Material>("Lamp", Color::black()));
    // As the turn signals do it: an over-bright amber, then the keyword on.
    MaterialPtr own = lampRenderer.materials()[0];
    own->setColor("_EmissionColor", {255, 150, 0});
    own->enableKeyword("_EMISSION");

    renderOf(game_).addOverlay([this] {
      ImFont* font = renderOf(game_).imgui().font(kLabelSize);
      ImGui::GetForegroundDrawList()->AddText(font, kLabelSize, {kLabelAt.x, kLabelAt.y},
                                              IM_COL32(255, 255, 255, 255), kLabel);
      labelWidth_ = font->CalcTextSizeA(kLabelSize, 1e9f, 0, kLabel).x;
    });
  }

  // Draws a few frames, writes the last as a PNG and reads that file back.
  PixelImage drawToPng(const std::string& name) {
    for (int i = 0; i < 3; ++i) {
      driver_->frame(1.f / 60);
      if (i < 2) driver_->present();
    }
    auto path = outputDir() / (name + "-quality" + std::to_string(GetParam()) + ".png");
    EXPECT_TRUE(writeScreenshotPNG(path.string()));
    driver_->present();
    auto img = test::readPNG(path.string());
    EXPECT_TRUE(img) << path;
    return img ? *img : PixelImage{};
  }

  Vec2 onScreen(Vec3 world) {
    auto p = worldToScreen(game_, world);
    EXPECT_TRUE(p);
    return p.value_or(Vec2{});
  }

  static constexpr Vec3 kLampAt = {-3, 0.5f, 0};
  static constexpr Vec3 kInShadow = {2, 0, 0};    // right of the box, where the sun is blocked
  static constexpr Vec3 kLitGround = {0, 0, -3};  // between the box and the camera

  Game game_{GameConfig{.logToFile = false, .name = "render-test"}};
  std::unique_ptr<Window> window_;
  std::unique_ptr<WindowDriver> driver_;
  Light* light_ = nullptr;
  float labelWidth_ = 0;
};

TEST_P(RenderScene, BoxShadowsTheGroundLampGlowsAndLabelIsDrawn) {
  PixelImage img = drawToPng("shadows-on");
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 360);

  Rgb shadow = sample(img, onScreen(kInShadow));
  Rgb lit = sample(img, onScreen(kLitGround));
  EXPECT_LT(shadow.brightness(), 0.6f * lit.brightness())
      << "shadow " << shadow.brightness() << " vs lit ground " << lit.brightness();

  Rgb lamp = sample(img, onScreen(kLampAt));
  EXPECT_GT(lamp.r, 230) << "amber lamp";
  EXPECT_NEAR(lamp.g, 150, 25);
  EXPECT_LT(lamp.b, 40);

  Rgb box = sample(img, onScreen({0, 1, -1}));  // the box's face towards the camera
  EXPECT_GT(box.r, 1.5f * box.g) << "the box is red";

  // The sky never gets near white; the label's glyphs do.
  ASSERT_GT(labelWidth_, 300) << "all of the label was laid out";
  int white = 0;
  for (int y = int(kLabelAt.y); y < int(kLabelAt.y + kLabelSize); ++y)
    for (int x = int(kLabelAt.x); x < int(kLabelAt.x + labelWidth_); ++x) {
      const uint8_t* p = img.at(x, y);
      if (p[0] > 240 && p[1] > 240 && p[2] > 240) ++white;
    }
  EXPECT_GT(white, 400) << "text pixels";
  Rgb belowLabel = sample(img, {kLabelAt.x + 50, kLabelAt.y + kLabelSize + 20});
  EXPECT_LT(belowLabel.brightness(), 235) << "no white outside the label";
}

TEST_P(RenderScene, WithShadowsOffTheSameGroundIsLit) {
  light_->setShadows(LightShadows::None);
  PixelImage img = drawToPng("shadows-off");
  Rgb whereShadowWas = sample(img, onScreen(kInShadow));
  Rgb lit = sample(img, onScreen(kLitGround));
  EXPECT_NEAR(whereShadowWas.brightness(), lit.brightness(), 0.1f * lit.brightness());
}

TEST_P(RenderScene, SwitchingTheLampOffLeavesItsBlackBaseColour) {
  for (const MaterialPtr& m : game_.find("lamp")->getComponent<MeshRenderer>()->materials())
    m->disableKeyword("_EMISSION");
  PixelImage img = drawToPng("lamp-off");
  EXPECT_LT(sample(img, onScreen(kLampAt)).brightness(), 60);
}

INSTANTIATE_TEST_SUITE_P(Quality, RenderScene, ::testing::Values(0, 2),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

TEST(RenderScreenshot, WindowLoopDrawsTheRequestedFramesThenWritesThePng) {
  if (!displayAvailable()) GTEST_SKIP() << "no display: run under xvfb-run";
  Game game{GameConfig{.logToFile = false}};
  int frames = 0;
  renderOf(game).addOverlay([&] { ++frames; });
  auto path = outputDir() / "window-loop.png";
  std::filesystem::remove(path);
  int result = runWindowed(game, {.window = {.width = 320, .height = 200, .vsync = false},
                                  .frames = 4,
                                  .screenshotPath = path.string()});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(frames, 4);
  auto img = test::readPNG(path.string());
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 320);
  EXPECT_EQ(img->height, 200);
  EXPECT_FALSE(renderOf(game).backend().drawsPixels()) << "headless again once the window is gone";
}

TEST(RenderScreenshot, WithoutADisplayTheLoopRunsHeadlessAndSaysSo) {
  // Each test runs in a process of its own under CTest, so changing the
  // environment here reaches no other test.
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  Game game{GameConfig{.logToFile = false}};
  game.log().setCapture(true);
  RunOptions options;
  options.frames = 3;
  options.screenshotPath = "/tmp/never.png";
  int result = runWindowed(game, options);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(result, 1) << "the screenshot could not be taken";
  EXPECT_EQ(game.time().frameCount(), 3);
  auto lines = game.log().captured();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find("running headless"), std::string::npos) << lines.front();
}

}  // namespace
}  // namespace rl
