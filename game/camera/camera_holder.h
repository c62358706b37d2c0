#pragma once
// CameraHolder: names the ragdoll's own camera, on the ragdoll template's
// root. The camera starts hidden; the crash shows it on the owner's machine,
// where it watches the thrown rider when the bike's own camera was in use.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace rl {

class Game;
class GameObject;

class CameraHolder : public Behaviour {
 public:
  /// The scene object of a camera inside the ragdoll template.
  Ref<GameObject> camera;
};

/// Gives a ragdoll root its hidden camera, at `localPosition` from the root and
/// looking at it, and the CameraHolder that names it.
CameraHolder& addRagdollCamera(Game& game, GameObject& ragdollRoot, Vec3 localPosition = {0, 2.5f, -4});

}  // namespace rl
