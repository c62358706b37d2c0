#pragma once
// RateLimitedLog: one warning line per interval for a fault that another
// player, a file or a flag can repeat at will (an index out of range in every
// packet, say), so the log says what went wrong without flooding the disk.
//
// The first report is written at once; later ones within `interval` seconds
// of the last written line are only counted, and the next written line says
// how many were left out. Time is whatever clock the caller passes (the
// game's real time in behaviours), so tests step it exactly.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace rl {

class RateLimitedLog {
 public:
  explicit RateLimitedLog(double intervalSeconds = 5) : interval_(intervalSeconds) {}

  /// Writes `message` as a warning unless a line was written less than the
  /// interval before `now`; returns whether it was written.
  bool warn(Log& log, double now, std::string_view message) {
    if (written_ && now - lastWritten_ < interval_) {
      ++leftOut_;
      return false;
    }
    std::string line(message);
    if (leftOut_ > 0) line += " (" + std::to_string(leftOut_) + " more like it left out)";
    log.warn(line);
    written_ = true;
    lastWritten_ = now;
    leftOut_ = 0;
    return true;
  }

 private:
  double interval_;
  double lastWritten_ = 0;
  bool written_ = false;
  uint64_t leftOut_ = 0;
};

}  // namespace rl
