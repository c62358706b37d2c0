#include "apps/rodalivre/headless_play.h"

#include <fmt/format.h>

#include "apps/rodalivre/game_setup.h"
#include "engine/net/network_manager.h"
#include "engine/window/run_loop.h"

#ifdef RL_WITH_RIDE
#include "game/ride/headless_ride.h"
#endif

namespace rl {

namespace {

double secondsOf(const AppOptions& options) {
  return options.seconds > 0 ? options.seconds : kDefaultHeadlessSeconds;
}

[[maybe_unused]] int playTheSceneAlone(Game& game, const AppOptions& options, std::ostream& out) {
  startSoloRide(game, options);
  const double seconds = secondsOf(options);
  runHeadless(game, {.seconds = static_cast<float>(seconds)});
  NetworkManager* net = NetworkManager::instance(game);
  const size_t objects = net ? net->spawnedObjects().size() : 0;
  out << fmt::format("Headless run: scene {} for {:.2f} s ({} frames), session {}, {} networked objects\n",
                     game.scenes().current(), seconds, game.time().frameCount(),
                     net && net->isRunning() ? "running" : "not running", objects);
  return 0;
}

}  // namespace

int playHeadless(Game& game, const AppOptions& options, std::ostream& out) {
#ifdef RL_WITH_RIDE
  HeadlessRideOptions ride{
      .script = options.ride, .telemetry = options.telemetry, .bots = options.bots, .seconds = options.seconds};
  storeChosenBike(game, options);
  return runHeadlessRide(game, ride, out);
#else
  return playTheSceneAlone(game, options, out);
#endif
}

}  // namespace rl
