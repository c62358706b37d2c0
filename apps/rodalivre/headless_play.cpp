#include "apps/rodalivre/headless_play.h"

#include <iostream>
#include <string>

#include "apps/rodalivre/game_setup.h"
#include "engine/audio/sound_system.h"
#include "game/ride/headless_ride.h"

namespace rl {
namespace {

/// A sound recording that cannot be written fails the run as an unwritable
/// telemetry file does.
constexpr int kBadScriptOrTelemetry = 2;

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

}  // namespace rl
