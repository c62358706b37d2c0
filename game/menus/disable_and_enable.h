#pragma once
// DisableAndEnable: a notice that hides itself. Every time its object is
// shown it waits `time` seconds, then hides the object again; hiding it
// earlier ends the wait, and the next showing starts a fresh one.
#include "engine/core/behaviour.h"

namespace rl {

class DisableAndEnable : public Behaviour {
 public:
  float time = 1;

  void onEnable() override;

 private:
  Routine hideAfterTheWait();
};

}  // namespace rl
