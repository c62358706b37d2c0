#pragma once
// Which sequence numbers of one sender have been accepted: the newest one and a
// window of the 64 before it. A sequence at or below the window's floor, or one
// already accepted, is a replay (or too late to matter for datagrams).
#include <cstdint>

namespace rl::relay {

class ReplayWindow {
 public:
  static constexpr uint64_t kSize = 64;

  /// True when `sequence` is new; it must then be accept()ed once its packet
  /// proved authentic, so a forged packet cannot move the window.
  bool fresh(uint64_t sequence) const {
    if (sequence == 0) return false;  // senders start at 1
    if (sequence > newest_) return true;
    const uint64_t age = newest_ - sequence;
    return age < kSize && !(seen_ & (uint64_t{1} << age));
  }
  void accept(uint64_t sequence) {
    if (sequence > newest_) {
      const uint64_t shift = sequence - newest_;
      seen_ = shift >= kSize ? 0 : seen_ << shift;
      newest_ = sequence;
      seen_ |= 1;
    } else {
      seen_ |= uint64_t{1} << (newest_ - sequence);
    }
  }
  uint64_t newest() const { return newest_; }

 private:
  uint64_t newest_ = 0;
  uint64_t seen_ = 0;  // bit i: newest_ - i accepted
};

}  // namespace rl::relay
