#pragma once
// The lights and dressing of every bike as content: the turn signals, hazard
// and brake lamps of every bike (the "lights" block of its data file), the
// exhaust pipe that heats up ("exhaust"), the police siren of bikes with a
// "siren" block, their telemetry columns, and the play screen's three signal
// buttons (keys Z, X and C).
namespace rl {

class Game;
class GameObject;

/// Registers the bike fittings (after the rider's and the crash status's).
void registerEffectsContent(Game& game);
/// The signal buttons with their icons, on the play screen's canvas.
void addSignalButtons(Game& game, GameObject& playScreenRoot);

}  // namespace rl
