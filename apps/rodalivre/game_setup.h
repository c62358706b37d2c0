#pragma once
// Making the one game a run of the executable plays.
#include <memory>

#include "apps/rodalivre/app_options.h"
#include "engine/core/game.h"

namespace rl {

/// A game with the preference store of this run, sound (through the audio
/// device unless `headless`) and every scene and template registered.
/// Headless games step a simulated clock from a fixed seed, so a ride is
/// reproducible; windowed games run on the real clock with a fresh seed.
std::unique_ptr<Game> makeGame(const AppOptions& options, bool headless);

/// Stores the bike named on the command line, if any, as the chosen bike.
void storeChosenBike(Game& game, const AppOptions& options);
/// Stores solo mode (and the chosen bike, if one was named) and asks for the play scene.
void startSoloRide(Game& game, const AppOptions& options);

}  // namespace rl
