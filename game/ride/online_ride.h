#pragma once
// A headless peer of an online session, for servers and for tests that run
// real processes: a dedicated relay host that lists its lobby and keeps the
// city open until it is stopped, or a client that joins a listed lobby.
// Either may ride a script (ride_script.h: touches, chat lines, minimising)
// and bots; the run paces itself at 60 frames per second of real time, since
// the relay, the lobby's heartbeat and the other peers live in real time.
//
// What the peer sees goes to `out`, one line each, so a log tells the story:
//   Hosting "Praia": lobby <id> for 4 players    once the relay has bound the host
//   Hosting on the local network at port 27015
//   Joined "Praia": lobby <id>
//   Joined 192.168.0.10:27015
//   Remote bike of "Ana" is moving: 3.1 m from where it appeared
//   Console: Ana: oi                          every chat line the console shows
//   Name plate of "Ana": 2.50 m above the bike, 0.2 degrees off the camera's line of sight
//   Load over 60.0 s: 3 remote bikes, frame time median 1.20 ms, 99th percentile 2.40 ms,
//     wire 41000 B/s (IP and UDP headers included), 13667 B/s per remote bike
//   Back on the menu; "error" held: O Host fechou o servidor.
//   Menu shows: O Host fechou o servidor.
//
// Stopping (the flag raised, e.g. by SIGINT or SIGTERM, or --seconds run out)
// leaves the way the play screen's "Sair" does: the host deletes its lobby, a
// client removes itself from it, and the run ends on the menu.
//
// Exit codes: 0 stopped and back on the menu; 2 the script cannot be used;
// 3 script events could not be played; 6 no listed lobby has that name or id,
// or the session did not come up; 7 the session ended on its own (the host
// left, the lobby was full, the relay or the lobby service failed), with the
// menu's explanation in the log.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/core/game.h"

namespace rl {

struct OnlineRideOptions {
  enum class Role { Host, Join };
  Role role = Role::Host;
  /// Host: the lobby's name and size (the menu's host form stores the same).
  std::string lobbyName;
  int maxPlayers = 5;
  /// Join: the name or the id of a listed lobby; of several with one name, the newest.
  std::string lobby;
  /// Ridden by the peer's own bike; a host without one rides nothing itself.
  std::filesystem::path script;
  /// Host: autopilot bikes of the host's; a client puts an autopilot on its own bike when above 0.
  int bots = 0;
  /// Real seconds after the session came up before the peer leaves by itself; 0 runs until stopped.
  double seconds = 0;
  /// Real seconds between two load lines of a host.
  double loadEvery = 60;
  /// A session of the local network instead (directPort not 0), without any
  /// online service: a host listening on every interface at directPort, or a
  /// client of directAddress:directPort.
  std::string directAddress;
  uint16_t directPort = 0;
  /// A client of the local network sends from this address of this machine (empty: the system's choice).
  std::string localAddress;
};

/// Runs the peer until `stop` is raised, `seconds` pass or the session ends; returns the exit code.
int runOnlineRide(Game& game, const OnlineRideOptions& options, const std::atomic<bool>& stop, std::ostream& out);

}  // namespace rl
