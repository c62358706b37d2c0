#pragma once
// The two ways to run a game until it quits: in a window, or headless with no
// window and no audio device (servers, tests, machines without a display).
// The game logic is the same in both; only the renderer's backend differs.
#include <string>

#include "engine/window/window.h"

namespace rl {

class Game;

struct RunOptions {
  WindowOptions window;
  /// Stop after this many frames presented (0: run until the game quits).
  /// A frame not worth showing (Renderer::lastFrameWorthShowing) is drawn but
  /// neither presented nor counted, unless hundreds come in a row.
  int frames = 0;
  /// When set, frames are stepped by a fixed 1/60 s and the last one
  /// presented is written to this PNG before quitting (needs `frames`).
  std::string screenshotPath;
};

struct HeadlessOptions {
  int frames = 0;        ///< stop after this many frames (0: no frame limit)
  float seconds = 0;     ///< stop once this much game-loop time has passed (0: no limit)
  float dt = 1.f / 60;   ///< length of every frame
  bool realTime = false; ///< sleep so frames take their dt of wall time
};

/// Runs `game` in a window until it quits (or `frames` are done). With no
/// display it says so in one log line and runs headless in real time instead.
/// Returns 0, or 1 when a requested screenshot could not be written.
int runWindowed(Game& game, const RunOptions& options = {});
/// Runs frames of `options.dt` until the game quits or a limit is reached.
int runHeadless(Game& game, const HeadlessOptions& options = {});

}  // namespace rl
