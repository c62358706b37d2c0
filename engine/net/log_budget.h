#pragma once
// A budget of log lines for one source that may repeat itself without end (a
// peer sending garbage, a flood of connection attempts): at most `burst` lines in
// any `windowSeconds`; the lines held back are counted, so the next line let
// through can say how many there were.
#include <cstdint>
#include <optional>

namespace rl {

class LogBudget {
 public:
  LogBudget(int burst = 4, double windowSeconds = 10) : burst_(burst), window_(windowSeconds) {}

  /// When a line may be written at `now` (seconds, any steady clock): the number
  /// of lines held back since the last one written. Otherwise nothing, and this
  /// line is counted as held back.
  std::optional<uint64_t> admit(double now);

 private:
  int burst_;
  double window_;
  double windowStart_ = 0;
  int used_ = 0;
  bool started_ = false;
  uint64_t heldBack_ = 0;
};

}  // namespace rl
