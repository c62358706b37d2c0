#pragma once
// The two poses the ragdoll's animated copy plays after a crash (see
// ThrownPose): flung through the air, then loose on the ground.
//
// Angles turn the ragdoll's bones from the bind pose (T-pose facing +Z, +X to
// the rider's right), in which every bone has no rotation of its own; a
// bone's pose rotation is therefore its turn from the bind pose, about axes
// carried along by its parents.
#include "engine/anim/pose.h"

namespace rl {

Pose thrownFallingPose();
Pose thrownLyingPose();

}  // namespace rl
