#include "apps/rodalivre/headless_play.h"

#include "apps/rodalivre/game_setup.h"
#include "game/ride/headless_ride.h"

namespace rl {

int playHeadless(Game& game, const AppOptions& options, std::ostream& out) {
  storeChosenBike(game, options);
  HeadlessRideOptions ride{
      .script = options.ride, .telemetry = options.telemetry, .bots = options.bots, .seconds = options.seconds};
  return runHeadlessRide(game, ride, out);
}

}  // namespace rl
