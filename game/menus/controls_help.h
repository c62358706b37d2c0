#pragma once
// ControlsHelp: the "Como jogar" summary of the controls, written into the Text
// on its own object each time it is shown, so a key the player rebound in the
// options reads as the key that now drives.
#include <string>

#include "engine/core/behaviour.h"

namespace rl {

class DrivingKeys;

/// The summary, with the driving keys as `keys` holds them now.
std::string controlsSummary(const DrivingKeys& keys);

class ControlsHelp : public Behaviour {
 public:
  void onEnable() override;
};

}  // namespace rl
