#pragma once
// The options menu's control mode switch, as a ride script uses it.
#include "game/ride/ride_script.h"

namespace rl {

class Game;

/// Stores the control mode for the bikes that start from now on, and switches
/// the local bike's controls at once when it already rides.
void applyControlMode(Game& game, ControlMode mode);

}  // namespace rl
