#pragma once
// The joystick outputs the touch controls steer with, in -1 .. 1 (+x right,
// +y up): the floating joystick widget while a finger is on it; otherwise the
// keyboard and a connected gamepad standing in for it (the pad's left stick,
// the steer keys pushing it fully left or right, the wheelie key or button
// pulling it fully down, the joystick's wheelie gesture); otherwise the
// widget's resting output.
#include "engine/math/vector.h"

namespace rl {

class DrivingKeys;
class Gamepad;
class Input;
class Joystick;

/// The widget and the pad may be absent; `keys` are the player's steer and wheelie keys.
Vec2 readStick(const Joystick* widget, const Input& input, const Gamepad* pad, const DrivingKeys& keys);

}  // namespace rl
