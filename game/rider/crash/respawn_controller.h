#pragma once
// RespawnController: a button behaviour that puts the player's bike (the
// object tagged "Player") back at a fixed point of the scene, keeping its
// rotation and velocities.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class Transform;

class RespawnController : public Behaviour {
 public:
  Ref<Transform> respawnPoint;

  /// Bound to an on-screen button.
  void RespawnPlayer();
};

}  // namespace rl
