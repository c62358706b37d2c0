/*
 * Grants log lines from a counter that restarts whenever a call finds its window expired or the
 * clock gone backwards.
 */
#include "engine/net/log_budget.h"

namespace rl {

std::optional<uint64_t> LogBudget::admit(double now) {
  if (!started_ || now - windowStart_ >= window_ || now < windowStart_) {
    started_ = true;
    windowStart_ = now;
    used_ = 0;
  }
  if (used_ >= burst_) {
    ++heldBack_;
    return std::nullopt;
  }
  ++used_;
  const uint64_t held = heldBack_;
  heldBack_ = 0;
  return held;
}

}  // namespace rl
