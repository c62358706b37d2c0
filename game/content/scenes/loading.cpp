/*
 * Sets the frame rate, then leaves the wait and the change of scene to a routine.
 */
#include "game/content/scenes/loading.h"

#include "engine/core/game.h"
#include "game/content/scenes/scene_indices.h"

namespace rl {

namespace {
constexpr int kTargetFrameRate = 60;
}  // namespace

void Loading::start() {
  game().time().setTargetFrameRate(kTargetFrameRate);
  startRoutine(startGameAfterTheDelay());
}

void Loading::StartGame() { game().scenes().load(kMenuScene); }

Routine Loading::startGameAfterTheDelay() {
  // Suspends only this routine; frames go on meanwhile.
  co_await WaitSeconds{loadingDelay};
  StartGame();
}

}  // namespace rl
