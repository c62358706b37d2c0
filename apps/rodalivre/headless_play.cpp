#include "apps/rodalivre/headless_play.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>

#include "apps/rodalivre/game_setup.h"
#include "engine/audio/sound_system.h"
#include "game/ride/headless_ride.h"
#include "game/ride/online_ride.h"

namespace rl {
namespace {

/// A sound recording that cannot be written fails the run as an unwritable
/// telemetry file does.
constexpr int kBadScriptOrTelemetry = 2;

std::atomic<bool> stopRequested{false};
void requestStop(int) { stopRequested = true; }

}  // namespace

int playHeadless(Game& game, const AppOptions& options, std::ostream& out) {
  storeChosenBike(game, options);
  SoundSystem* sound = game.system<SoundSystem>();
  if (!options.audioOut.empty()) {
    std::string error;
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
    if (status == 0) status = kBadScriptOrTelemetry;
  }
  return status;
}

int playOnline(Game& game, const AppOptions& options, std::ostream& out) {
  storeChosenBike(game, options);
  std::signal(SIGINT, requestStop);
  std::signal(SIGTERM, requestStop);
  OnlineRideOptions ride{.role = options.host ? OnlineRideOptions::Role::Host : OnlineRideOptions::Role::Join,
                         .lobbyName = options.lobbyName,
                         .maxPlayers = options.maxPlayers,
                         .lobby = options.join,
                         .script = options.ride,
                         .bots = options.bots,
                         .seconds = options.seconds,
                         .loadEvery = options.loadEvery};
  return runOnlineRide(game, ride, stopRequested, out);
}

}  // namespace rl
