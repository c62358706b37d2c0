#pragma once
// The two angles crash detection measures on the bike body.
#include "engine/math/quaternion.h"

namespace rl {

/// Degrees between the body's forward axis and the horizontal forward of the
/// same heading: how far the nose points up or down, whatever the roll (0..90).
/// 0 when either direction has no length.
float noseAngle(Quat bodyRotation);

/// Degrees turned between two rotations, from their four-component dot
/// product. Turns too small to tell from rounding (|dot| above 0.999999)
/// count as 0, so a body at rest never shows a turning rate.
float turnAngle(Quat a, Quat b);

}  // namespace rl
