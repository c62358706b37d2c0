#pragma once
// How long a headless ride may last, whether the script or the command line
// asks: a finite number of seconds above 0 and at most a day.
#include <cmath>

namespace rl {

inline constexpr double kMaxRideSeconds = 24 * 60 * 60;

inline bool isRideLength(double seconds) { return std::isfinite(seconds) && seconds > 0 && seconds <= kMaxRideSeconds; }

}  // namespace rl
