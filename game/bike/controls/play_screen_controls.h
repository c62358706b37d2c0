#pragma once
// What the play screen hands to the bikes built while it exists, kept in the
// game's context (game.context().get<PlayScreenControls>()):
//   - the throttle, wheelie and throttle-wheelie buttons, which a bike's
//     MobileController0 holds as authored references (the other buttons and
//     the joystick it finds by itself at start), and the rev cut button that
//     the engine sound reads with the throttle buttons;
//   - the speed readout, which the local player's bike takes as its
//     MotoController::painel when it starts (see SpeedReadoutLink).
// Entries read null once the screen is gone (a scene change).
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "game/bike/controls/mobile_button_handler.h"

namespace rl {

struct PlayScreenControls {
  Ref<MobileButtonHandler> forward;
  Ref<MobileButtonHandler> wheelie;
  Ref<MobileButtonHandler> wheelie1;
  Ref<MobileButtonHandler> corte;
  /// Speed in km/h, written by the local bike's controller.
  Ref<Text> painel;
};

}  // namespace rl
