#include "game/menus/solo_pause.h"

#include "engine/core/game.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {

void SoloPause::onApplicationPause(bool paused) {
  Time& time = game().time();
  if (paused && !pausedIt_ && read(prefsOf(game()), kMode) == kModeSolo) {
    resumeScale_ = time.timeScale();
    time.setTimeScale(0);
    pausedIt_ = true;
  } else if (!paused && pausedIt_) {
    time.setTimeScale(resumeScale_);
    pausedIt_ = false;
  }
}

// Leaving the scene while minimised must not leave the next scene frozen.
void SoloPause::onDestroy() {
  if (pausedIt_) game().time().setTimeScale(resumeScale_);
}

}  // namespace rl
