#pragma once
// Breathing: a small periodic rotation laid over an animated pose, so a rider
// at rest does not look frozen.
#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace rl {

struct Breathing {
  bool enabled = false;
  /// Peak rotation of each bone, degrees.
  float amplitudeDegrees = 1.5f;
  /// Length of one breath, seconds of game time.
  float periodSeconds = 4.f;
  /// Axis of the rotation, in the skeleton's object frame as it lies in the bind pose (+X: pitch).
  Vec3 axis = Vec3::right();
  /// Bones that breathe (spine and chest bones), each turned by the full amplitude.
  std::vector<std::string> bones;

  /// The rotation (in the skeleton's bind frame) at `phaseSeconds` into the breathing.
  Quat rotationAt(double phaseSeconds) const;
};

}  // namespace rl
