#pragma once
// The rider's content: the "rider" template and the bike fitting that seats a
// rider on every bike from the "rider" block of its data file (see
// rider_seating.h), plus the rider's telemetry columns.
namespace rl {

class Game;

void registerRiderContent(Game& game);

}  // namespace rl
