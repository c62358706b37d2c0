#pragma once
// The play screen's respawn button: shown while the local rider is down.
namespace rl {

class Game;
class GameObject;

/// Name of the button's object, for scripts that press buttons by name.
inline constexpr const char* kRespawnButtonName = "Respawn";

void addRespawnButton(Game& game, GameObject& playScreenRoot);

}  // namespace rl
