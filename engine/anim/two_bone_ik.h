#pragma once
// Analytic two-bone IK on world poses, free of the scene tree.
//
// A chain root -> mid -> tip (a thigh, shin and foot; an upper arm, forearm
// and hand) bends at mid only within the plane it already bends in, keeping
// mid as a hinge, then swings from root so the tip reaches the goal; a hint
// then turns the bend plane about the root-goal line towards the hint. A goal
// out of reach straightens the chain along the line from root to the goal; a
// goal too close folds it as far as its bone lengths allow.
#include <optional>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace rl {

/// World positions and rotations of the three joints.
struct TwoBoneChain {
  Vec3 rootPosition, midPosition, tipPosition;
  Quat rootRotation, midRotation, tipRotation;
};

struct TwoBoneGoal {
  Vec3 position;
  Quat rotation;
  /// 0 keeps the tip where it is, 1 moves it onto position; in between the tip
  /// aims at the point that far along the way.
  float positionWeight = 1;
  /// 0 keeps the tip's rotation, 1 takes the goal's rotation.
  float rotationWeight = 1;
  std::optional<Vec3> hint;  ///< a point the mid joint bends towards
  float hintWeight = 1;
};

/// New world rotations of the joints; their positions follow from the
/// unchanged root position and bone lengths.
struct TwoBoneSolution {
  Quat rootRotation, midRotation, tipRotation;
};

TwoBoneSolution solveTwoBoneIK(const TwoBoneChain& chain, const TwoBoneGoal& goal);

}  // namespace rl
