/*
 * Turns the command-line options into a ride without a window, either local or as a peer of an
 * online session, and returns the ride runner's status. Both paths store the chosen bike before
 * the ride begins. The local one brackets the ride with a sound recording; the online one ties the
 * termination signals to a stop flag handed to the runner.
 */
#include "apps/rodalivre/headless_play.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>

#include "apps/rodalivre/game_setup.h"
#include "engine/audio/sound_system.h"
#include "game/ride/headless_ride.h"
#include "game/ride/online_ride.h"
#include "game/session/direct_address.h"

namespace rl {
namespace {

/// A sound recording that cannot be written fails the run as an unwritable
/// telemetry file does.
constexpr int kBadScriptOrTelemetry = 2;

// Written from a signal handler, which may do very little; a lock-free atomic store is allowed
// there.
std::atomic<bool> stopRequested{false};
void requestStop(int) { stopRequested = true; }

}  // namespace

int playHeadless(Game& game, const AppOptions& options, std::ostream& out) {
  storeChosenBike(game, options);
  SoundSystem* sound = game.system<SoundSystem>();
  if (!options.audioOut.empty()) {
    std::string error;
    // Opened before the ride, so a path that cannot be written ends the run at once.
    if (!sound || !sound->recordTo(options.audioOut.string(), error)) {
      std::cerr << "--audio-out: " << (sound ? error : "this run has no sound") << "\n";
      return kBadScriptOrTelemetry;
    }
  }
  HeadlessRideOptions ride{
      .script = options.ride, .telemetry = options.telemetry, .bots = options.bots, .seconds = options.seconds};
  int status = runHeadlessRide(game, ride, out);
  if (sound && !sound->finishRecording()) {
    std::cerr << "--audio-out: " << sound->recordingError() << "\n";
    // The ride's own failure takes precedence: a status of 1 stays 1 even if the recording failed
    // as well.
    if (status == 0) status = kBadScriptOrTelemetry;
  }
  return status;
}

std::optional<DirectHost> directHostOf(std::string_view typed) {
  // Splits at the last colon, so "a:b:7000" is tried as "a:b" and "7000". Text without a colon,
  // the empty string included, gives nullopt.
  const size_t colon = typed.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::optional<std::string> address = hostAddressFromTyped(typed.substr(0, colon));
  std::optional<uint16_t> port = portFromTyped(typed.substr(colon + 1));
  if (!address || !port) return std::nullopt;
  return DirectHost{std::move(*address), *port};
}

int playOnline(Game& game, const AppOptions& options, std::ostream& out) {
  storeChosenBike(game, options);
  std::signal(SIGINT, requestStop);
  std::signal(SIGTERM, requestStop);
  const std::optional<DirectHost> direct = directHostOf(options.connect);
  // An explicit direct port wins, then the one in the connect address, then 0: with only
  // "HOST:9000" given, the port is 9000.
  OnlineRideOptions ride{.role = options.host ? OnlineRideOptions::Role::Host : OnlineRideOptions::Role::Join,
                         .lobbyName = options.lobbyName,
                         .maxPlayers = options.maxPlayers,
                         .lobby = options.join,
                         .script = options.ride,
                         .bots = options.bots,
                         .seconds = options.seconds,
                         .loadEvery = options.loadEvery,
                         .directAddress = direct ? direct->address : std::string(),
                         .directPort = options.directPort ? *options.directPort : direct ? direct->port : uint16_t{0},
                         .localAddress = options.localAddress};
  return runOnlineRide(game, ride, stopRequested, out);
}

}  // namespace rl
