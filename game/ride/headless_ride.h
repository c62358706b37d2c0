#pragma once
// A ride without a window: the play scene in solo mode, ridden by a script
// (ride_script.h) through the real on-screen controls, by autopilot bots, or
// both, with one telemetry line per physics step and bike copy
// (telemetry_recorder.h) and a summary line at the end.
//
// The game given has every scene and template registered and a simulated
// clock; the ride steps it at 60 frames per second, so the same script gives
// the same owner telemetry byte for byte. Time 0 is the first frame of the
// ridden bike; the ride lasts `seconds` when given, else the script's
// "seconds", else 10.
//
// With "peers": 2 a second game joins over UDP loopback and its copy of the
// ridden bike is logged beside the owner's; when its lines arrive depends on
// the sockets, so they are not reproducible.
//
// With `bots` > 0, N autopilot riders circle the city: without a script the
// player's own bike is the first of them, with one they ride beside it.
//
// Exit codes: 0 done; 2 the script or the telemetry file cannot be used;
// 3 script events could not be played; 4 no bike to ride appeared; 5 the
// second peer could not join.
#include <filesystem>
#include <ostream>

#include "engine/core/game.h"

namespace rl {

struct HeadlessRideOptions {
  std::filesystem::path script, telemetry;
  int bots = 0;
  double seconds = 0;
};

int runHeadlessRide(Game& game, const HeadlessRideOptions& options, std::ostream& out);

}  // namespace rl
