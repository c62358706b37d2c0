#pragma once
// Fits the touch controls onto every bike built from now on: a MobileController0
// holding the play screen's throttle, wheelie and throttle-wheelie buttons
// (PlayScreenControls), and a SpeedReadoutLink that gives the local bike the
// screen's speed readout. buildPlayScreen registers it, so the bikes of the
// play scene (always spawned after its screen) get their controls; bikes built
// without a screen (physics tests) stay bare. Registering twice fits once.
namespace rl {

class Game;

void registerControlsFitting(Game& game);

}  // namespace rl
