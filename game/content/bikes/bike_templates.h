#pragma once
// The playable bikes, each built from its data file bikes/<id>.json:
//   "bike0"  light street bike, with pedals (a moped's crank)
//   "bike1"  sport bike
//   "bike2"  delivery scooter with a second front wheel
//   "bike3"  police bike (the sport bike's chassis) with a siren
// registerBikeTemplates adds them (and the name plate template remote copies
// carry) to game.templates(); every BikeFitting registered in the game's
// context at build time runs on each bike built, so register the fittings
// before the first bike is made. Networked play also needs the ids declared
// with the session: registerBikeNetworkTemplates, on every peer (the player
// spawner does it for the ids it spawns).
#include <string>

#include <nlohmann/json.hpp>

namespace rl {

class Game;
class NetworkManager;

int bikeTemplateCount();
/// "bike0", "bike1", ...; i in [0, bikeTemplateCount()).
std::string bikeTemplateId(int i);

/// The data file of bike template `id` ("bike0", ...); discarded (with a
/// logged error) when it cannot be read.
nlohmann::json readBikeData(Game& game, const std::string& id);
/// Reads every bike data file and registers the bike templates and the name plate template.
void registerBikeTemplates(Game& game);
/// Declares every bike template as networked with `net`.
void registerBikeNetworkTemplates(NetworkManager& net);

}  // namespace rl
