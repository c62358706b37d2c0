// Frame time of the OpenGL renderer under whatever drives the display (Mesa's
// software renderer under Xvfb in `make bench`): 200 boxes on a ground with
// soft shadows, at the best and the fastest quality level, reported as a
// ratio to an empty frame (sky only) measured in the same run.
// Skipped without a display.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/game.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/quality.h"
#include "engine/render/renderer.h"
#include "engine/window/window.h"
#include "engine/window/window_driver.h"

namespace rl {
namespace {

constexpr int kBoxes = 200;
constexpr int kBaselineFrames = 30;

// A 1280 x 720 window showing a camera, a sun and, under one parent, the boxes.
struct BenchScene {
  Game game{GameConfig{.logToFile = false, .name = "bench-render"}};
  std::unique_ptr<Window> window;
  std::unique_ptr<WindowDriver> driver;
  GameObject* boxes = nullptr;

  bool open(int quality) {
    std::string whyNot;
    window = Window::open({.title = "bench", .width = 1280, .height = 720, .vsync = false}, whyNot);
    if (!window) return false;
    driver = std::make_unique<WindowDriver>(game, *window);
    game.context().get<QualitySettings>().setLevel(quality);

    GameObject& cam = game.create("camera");
    cam.setTag(Camera::kMainCameraTag);
    cam.transform().setPosition({0, 12, -25});
    cam.transform().setRotation(Quat::lookRotation(Vec3{0, 0, 10} - Vec3{0, 12, -25}));
    cam.addComponent<Camera>();
    GameObject& sun = game.create("sun");
    sun.transform().setRotation(Quat::fromEuler(50, 30, 0));
    sun.addComponent<Light>().setShadows(LightShadows::Soft);

    boxes = &game.create("boxes");
    game.create("ground", &boxes->transform())
        .addComponent<MeshRenderer>(planeMesh({80, 80}), std::make_shared<Material>());
    MeshPtr box = boxMesh();
    auto paint = std::make_shared<Material>("Paint", Color{0.7f, 0.3f, 0.2f});
    for (int i = 0; i < kBoxes - 1; ++i) {
      GameObject& b = game.create("box", &boxes->transform());
      b.transform().setPosition({float(i % 20) * 2.5f - 24, 0.5f, float(i / 20) * 3.f});
      b.addComponent<MeshRenderer>(box, paint);
    }
    return true;
  }

  void frame() {
    driver->frame(1.f / 60);
    driver->present();
    glFinish();
  }

  double secondsPerFrame(int frames) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
  }
};

void BM_TwoHundredBoxesWithShadows(benchmark::State& state) {
  if (!displayAvailable()) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  BenchScene scene;
  if (!scene.open(int(state.range(0)))) {
    state.SkipWithError("no OpenGL window");
    return;
  }
  scene.boxes->setActive(false);
  scene.secondsPerFrame(5);  // warm-up: shaders, shadow map, frame target
  double empty = scene.secondsPerFrame(kBaselineFrames);
  scene.boxes->setActive(true);
  scene.secondsPerFrame(5);  // meshes uploaded

  auto start = std::chrono::steady_clock::now();
  int64_t frames = 0;
  for (auto _ : state) {
    scene.frame();
    ++frames;
  }
  double full = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
  state.counters["empty_ms"] = empty * 1e3;
  state.counters["frame_ms"] = full * 1e3;
  state.counters["ratio_to_empty"] = full / empty;
  // What the last frame drew: items in view, shadow casters, sub-meshes culled.
  const DrawList& drawn = renderOf(scene.game).lastDrawList();
  state.counters["drawn"] = drawn.inViewCount();
  state.counters["shadow_casters"] = drawn.shadowCasterCount();
  state.counters["culled"] = drawn.culled;
}

BENCHMARK(BM_TwoHundredBoxesWithShadows)
    ->ArgName("quality")
    ->Arg(0)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
}  // namespace rl
