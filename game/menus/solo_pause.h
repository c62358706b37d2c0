#pragma once
// SoloPause: a solo ride stops while the game's window is minimised, and goes
// on where it was when the window comes back. Online rides never pause: the
// others are still riding (and a host keeps the session going).
#include "engine/core/behaviour.h"

namespace rl {

class SoloPause : public Behaviour {
 public:
  void onApplicationPause(bool paused) override;
  void onDestroy() override;

 private:
  bool pausedIt_ = false;
  float resumeScale_ = 1;
};

}  // namespace rl
