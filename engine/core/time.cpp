/*
 * Books one frame into both clocks, capping the duration before the time scale applies.
 */
#include "engine/core/time.h"

#include <algorithm>

namespace rl {

void Time::advance(float realSeconds) {
  ++frameCount_;
  unscaledDeltaTime_ = realSeconds;
  realTime_ += realSeconds;
  deltaTime_ = std::min(realSeconds, maxDeltaTime_) * timeScale_;
  time_ += deltaTime_;
}

}  // namespace rl
