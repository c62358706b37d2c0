#pragma once
// Link: the unlock button of a bike's panel. Pressing it unlocks the bike
// shown on the selection screen and opens `LinkToOpen` (http and https only).
#include <string>

#include "engine/core/behaviour.h"

namespace rl {

class Link : public Behaviour {
 public:
  std::string LinkToOpen;

  /// Finds the selection screen of the scene and unlocks its shown bike.
  void UnlockMoto();
};

}  // namespace rl
