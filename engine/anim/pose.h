#pragma once
// Pose: local rotations (and optionally local positions) of named bones.
//
// A pose is sparse: it names only the bones it moves. Where a blend needs a
// bone that one side does not name, that side reads as the bone's bind pose;
// a position given on neither side is left alone.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace rl {

class Skeleton;

struct BonePose {
  Quat rotation;                  ///< local
  std::optional<Vec3> position;   ///< local; typically only the hips carry one
};

struct Pose {
  std::map<std::string, BonePose, std::less<>> bones;

  /// Adds the bone (or replaces its rotation).
  void setRotation(std::string_view bone, Quat rotation);
  /// Gives a bone already in the pose a local position as well.
  void setPosition(std::string_view bone, Vec3 position);
  const BonePose* find(std::string_view bone) const;
  bool empty() const { return bones.empty(); }
};

/// The pose `t` of the way (0..1) from `from` to `to`: rotations by slerp,
/// positions linearly; bones missing on one side read as their bind pose in
/// `skeleton` (a bone the skeleton lacks is taken from the side that names it).
Pose blendPoses(const Pose& from, const Pose& to, float t, const Skeleton& skeleton);

}  // namespace rl
