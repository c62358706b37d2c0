#pragma once
// Signs the player in to the online services, on its first frame: the
// services are initialised (nothing to prepare for ours), then an anonymous
// sign-in is asked for. It sits in the loading scene, shown before the lobby
// browser, so that the sign-in has completed before lobbies are listed or
// joined. A failure ends it and is logged; nothing else depends on it.
#include "engine/core/behaviour.h"

namespace rl {

class Initialize : public Behaviour {
 public:
  void start() override;

 private:
  Routine signIn();
};

}  // namespace rl
