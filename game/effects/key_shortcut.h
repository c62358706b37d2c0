#pragma once
// KeyShortcut: a key that does what an on-screen button does (the signal and
// siren buttons), on the frame the key goes down.
#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/game.h"
#include "engine/core/input.h"

namespace rl {

class KeyShortcut : public Behaviour {
 public:
  Key key = Key::Space;
  std::function<void()> action;

  void update() override {
    if (action && game().input().keyDown(key)) action();
  }
};

}  // namespace rl
