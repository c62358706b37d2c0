#pragma once
// Which bike is the local player's.
//
// A device owns the copies of the bikes it simulates: its player's own bike
// and, on a host, the bots it runs for everyone. Owning a bike is not riding
// it: only the player's own bike claims `Owner` and the follow camera, keeps
// the on-screen controls, the camera switcher and the speed readout, moves
// the camera in a crash and answers "Levantar" and the R key. A bot's bike is
// marked with a BotRider on its body before its first frame.
#include "engine/core/component.h"

namespace rl {

class NetworkBehaviour;

/// Marks the body of a bike that a bot rides on the device that owns it.
class BotRider final : public Component {};

/// True on the owner copy of a bike ridden by this device's player: owned
/// here, and no BotRider on the bike (`onBike` is any networked behaviour on
/// the bike or below its body).
bool ridesForLocalPlayer(const NetworkBehaviour& onBike);

}  // namespace rl
