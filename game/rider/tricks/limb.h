#pragma once
// Limb: one limb that a trick moves, as authored on the trick (the three
// `first` fields are recorded by the trick on its first frame).
#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace rl {

class GameObject;
class HandController;
class MultiParentConstraint;
class Transform;
class TwoBoneIKConstraint;

struct Limb {
  /// The IK target (or bone) the trick moves.
  Ref<GameObject> limbToMove;
  /// Where the limb goes during the trick.
  Ref<GameObject> moveTo;
  /// What limbToMove hangs from during the trick.
  Ref<Transform> parent;
  /// limbToMove's own parent, local position and local Euler angles (each 0..360), recorded at start.
  Ref<Transform> firstParent;
  Vec3 firstPosition;
  Vec3 firstRotation;
  /// Opened during the trick; may be absent.
  Ref<HandController> hand;
  /// Faded with the trick; may be absent.
  Ref<TwoBoneIKConstraint> tIk;
  Ref<MultiParentConstraint> mIk;
  /// The limb stays on the ground under moveTo (a foot dragged along the road).
  bool willTouchGround = false;
};

}  // namespace rl
