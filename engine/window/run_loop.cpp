#include "engine/window/run_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/game.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/window/gamepad.h"
#include "engine/window/window_driver.h"

namespace rl {

namespace {

using Clock = std::chrono::steady_clock;

// Frames longer than this (a breakpoint, a dragged window) count as this long.
constexpr float kLongestFrame = 0.25f;
constexpr float kScreenshotFrame = 1.f / 60;
// Frames in a row a window draws without presenting (while nothing is worth
// showing) before it presents one anyway: a scene whose camera never takes its
// place still shows up.
constexpr int kMostFramesHeldBack = 600;

// Sleeps until `next` when the game asks for a frame rate, then schedules the next frame.
void pace(Game& game, Clock::time_point& next) {
  int target = game.time().targetFrameRate();
  if (target <= 0) return;
  auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
  std::this_thread::sleep_until(next);
  next = std::max(next + period, Clock::now());
}

bool limitReached(int frame, int frames) { return frames > 0 && frame >= frames; }

}  // namespace

int runHeadless(Game& game, const HeadlessOptions& o) {
  auto next = Clock::now();
  double elapsed = 0;
  for (int frame = 0; !game.quitRequested(); ++frame) {
    if (limitReached(frame, o.frames) || (o.seconds > 0 && elapsed >= o.seconds)) break;
    game.context().get<Gamepad>().beginFrame();
    game.frame(o.dt);
    elapsed += o.dt;
    if (o.realTime) {
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.dt));
      std::this_thread::sleep_until(next);
    }
  }
  return 0;
}

int runWindowed(Game& game, const RunOptions& o) {
  bool screenshot = !o.screenshotPath.empty();
  std::string whyNot = displayAvailable() ? "" : "no DISPLAY or WAYLAND_DISPLAY";
  std::unique_ptr<Window> window = whyNot.empty() ? Window::open(o.window, whyNot) : nullptr;
  if (!window) {
    game.log().info("No display ({}): running headless", whyNot);
    if (screenshot) game.log().error("No screenshot without a display: {}", o.screenshotPath);
    runHeadless(game, {.frames = o.frames, .realTime = true});
    return screenshot ? 1 : 0;
  }

  WindowDriver driver(game, *window);
  auto last = Clock::now();
  auto next = last;
  int result = 0;
  int heldBack = 0;
  // Only frames worth showing are presented, and only those count as rendered.
  for (int shown = 0; !game.quitRequested() && !limitReached(shown, o.frames);) {
    auto now = Clock::now();
    float measured = std::chrono::duration<float>(now - last).count();
    last = now;
    driver.frame(screenshot ? kScreenshotFrame : std::clamp(measured, 1e-4f, kLongestFrame));
    if (!renderOf(game).lastFrameWorthShowing() && ++heldBack < kMostFramesHeldBack) {
      if (!screenshot) pace(game, next);
      continue;
    }
    heldBack = 0;
    ++shown;
    if (screenshot && limitReached(shown, o.frames)) {
      if (!writeScreenshotPNG(o.screenshotPath)) {
        game.log().error("Screenshot not written: {}", o.screenshotPath);
        result = 1;
      } else {
        game.log().info("Screenshot written: {}", o.screenshotPath);
      }
    }
    driver.present();
    if (!screenshot) pace(game, next);
  }
  return result;
}

}  // namespace rl
