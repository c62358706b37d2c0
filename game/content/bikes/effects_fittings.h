#pragma once
// The bike fittings of the lights and dressing (see effects_content.h), one per file.
#include <nlohmann/json.hpp>

#include "engine/core/input.h"

namespace rl {

class Game;
class GameObject;

/// Signal lamp assemblies, the tail lamp and the PiscaAlertaSetasSystem.
void fitLights(Game& game, GameObject& bike, const nlohmann::json& bikeData);
/// The exhaust pipe and its EsquentarEscape (kept on the owner's copy only).
void fitExhaust(Game& game, GameObject& bike, const nlohmann::json& bikeData);
/// The siren lamps, sounds, SirenSystem and SirenController, for bikes with a "siren" block.
void fitSiren(Game& game, GameObject& bike, const nlohmann::json& bikeData);

/// The key that heats the exhaust (Space is the wheelie).
inline constexpr Key kExhaustHeatKey = Key::F;
/// The networked siren and the siren only its rider hears.
inline constexpr Key kSirenKey = Key::H;
inline constexpr Key kLocalSirenKey = Key::J;

}  // namespace rl
