/*
 * Counts updates over a window of real time and writes the average as text. Counting goes on while
 * hidden, so the number is current when shown again.
 */
#include "game/menus/fps_counter.h"

#include <cmath>
#include <string>

#include "engine/core/game.h"
#include "engine/ui/text.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {

void FpsCounter::start() {
  windowStart_ = game().time().realTime();
  // Also writes the preference back, so a stored value other than 1 becomes 0.
  setShown(read(prefsOf(game()), kShowFps) == 1);
}

void FpsCounter::setShown(bool shown) {
  shown_ = shown;
  write(prefsOf(game()), kShowFps, shown ? 1 : 0);
  if (Text* text = gameObject().getComponent<Text>()) text->setEnabled(shown);
}

void FpsCounter::update() {
  if (game().input().keyDown(Key::F3)) setShown(!shown_);
  // frames_ counts the frames from the window's first up to, not including, this one.
  const double now = game().time().realTime();
  const double elapsed = now - windowStart_;
  // Divides by the time really elapsed, not the nominal window: 30 frames in 0.52 s read as 58.
  if (elapsed >= kWindowSeconds) {
    if (Text* text = gameObject().getComponent<Text>())
      text->text = std::to_string(static_cast<int>(std::lround(frames_ / elapsed))) + " FPS";
    frames_ = 0;
    windowStart_ = now;
  }
  ++frames_;
}

}  // namespace rl
