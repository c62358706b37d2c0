#pragma once
// The rule by which a trick's pose follows the bike's nose-up angle.
namespace rl {

enum class Mode {
  /// The pose is on in proportion to the angle between the trick's start and end angles.
  WheelieAngle = 0,
  /// The pose ramps in over 1/3 s while the angle is at or above the start angle, and out below it.
  AfterValue = 1,
};

}  // namespace rl
