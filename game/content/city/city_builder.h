#pragma once
// Builds the play scene's city from its layout: ground, streets, blocks of
// buildings, parks and plazas, ramps, the long straight, the border walls and
// the spawn points. Everything solid has a static collider; the ground and
// the ramps are tagged "Ground"; each spawn point is an object tagged
// "Spawner" (kSpawnPointTag, the tag the player spawner looks for) whose
// position and rotation are where a bike appears.
#include "engine/core/game.h"
#include "game/content/city/city_layout.h"

namespace rl {

/// Builds the city under a new root object named "City" and returns that root.
GameObject& buildCity(Game& game, const CityLayout& city);

}  // namespace rl
