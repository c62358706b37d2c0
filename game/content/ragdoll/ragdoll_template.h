#pragma once
// Builds the ragdoll: eleven bodies named like the rider's bones, joined by
// limited configurable joints, with an animated copy of the same bones
// inside and the ragdoll's own camera.
namespace rl {

class Game;
class GameObject;

GameObject& buildRagdoll(Game& game);

}  // namespace rl
