#pragma once
// RagdollCameraFollow: keeps the ragdoll's own camera on the thrown rider.
//
// The camera hangs under the ragdoll's root, which stays where the crash
// happened while the bodies fly on with the bike's speed. From its first
// shown frame it keeps the world offset it then has from the watched body
// (the hips) and looks at that body, so it travels with the rider without
// tumbling along with him.
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace rl {

class Transform;

class RagdollCameraFollow : public Behaviour {
 public:
  /// The body watched: the ragdoll's hips.
  Ref<Transform> watched;

  void lateUpdate() override;

 private:
  /// Taken on the first frame the camera is shown, once the ragdoll has been placed.
  std::optional<Vec3> offset_;
};

}  // namespace rl
