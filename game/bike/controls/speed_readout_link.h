#pragma once
// SpeedReadoutLink: on a bike, next to its MotoController. When the bike
// starts as the owner copy and has no speed readout of its own, it gives the
// controller the play screen's readout (PlayScreenControls::painel), so the
// speed shown is always the local player's. Remote copies never write a
// readout, so they are left without one.
#include "engine/core/behaviour.h"

namespace rl {

class SpeedReadoutLink : public Behaviour {
 public:
  void start() override;
};

}  // namespace rl
