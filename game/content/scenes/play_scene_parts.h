#pragma once
// The pieces of the game that other subsystems build (bikes, rider, ragdoll,
// cameras, on-screen controls), gathered in one place so the scene builders
// name what they put where, not how each piece is made.
#include <string>
#include <vector>

#include "engine/core/game.h"

namespace rl {

/// Registers the templates and bike fittings of the bike, rider, ragdoll and camera subsystems.
void registerSubsystemContent(Game& game);
/// The bike templates in the selection screen's order: bike id n is entry n.
std::vector<std::string> playableBikeTemplates();
/// The on-screen controls, with the respawn button; returns the screen's root.
GameObject& addPlayScreen(Game& game);
/// The main camera of the play scene.
void addPlayCamera(Game& game);

}  // namespace rl
