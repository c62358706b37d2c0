#pragma once
// What one run of the game executable was asked to do.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace rl {

struct AppOptions {
  /// No window even when a display is there.
  bool headless = false;
  /// Ride at once in solo mode instead of starting at the loading scene and the menu.
  bool solo = false;
  /// Start at the loading scene and the menu: the default, kept for old command lines.
  bool menu = false;
  std::optional<std::filesystem::path> prefsPath;
  /// With `frames`: render that many frames in a window and write the last as a PNG.
  std::string screenshot;
  int frames = 0;
  /// A scripted ride: its script, and where the telemetry goes.
  std::filesystem::path ride, telemetry;
  int bots = 0;
  /// Length of a headless run in seconds (0: its default).
  double seconds = 0;
  /// Headless runs: where the game's sound is recorded as a WAV file (empty: not recorded).
  std::filesystem::path audioOut;
  /// Bike to ride, stored as the chosen bike before the play scene starts.
  std::optional<int> bike;

  /// Online without a window: host a listed session (a dedicated host), or join a listed lobby by name or id.
  bool host = false;
  std::string join;
  /// A session of the local network instead, without any online service: a host
  /// listening on this port, or a client of "ADDRESS:PORT".
  std::optional<uint16_t> directPort;
  std::string connect;
  /// With connect: the client's own address on this machine (empty: the system's choice).
  std::string localAddress;
  /// The hosted lobby's name and size, as the menu's host form takes them.
  std::string lobbyName = "Servidor";
  int maxPlayers = 5;
  /// The rider's name shown to the other players (stored as the player's name).
  std::optional<std::string> playerName;
  /// The online services' base address for this run (else the stored one).
  std::string servicesUrl;
  /// A host's load line every so many seconds.
  double loadEvery = 60;

  /// A run that is a ride without a window by nature.
  bool scriptedRide() const { return !ride.empty() || bots > 0; }
  /// A headless peer of an online session.
  bool online() const { return host || !join.empty() || !connect.empty(); }
};

}  // namespace rl
