/*
 * Condenses one window of frame times and wire traffic into a line of text. The caller adds frames
 * and asks regularly for the line; traffic is the difference between two running totals, so the
 * totals at the window's start are kept.
 */
#include "game/ride/host_load.h"

#include <algorithm>

#include <fmt/format.h>

namespace rl {
namespace {

/// The value below which `share` of the samples lie (nearest rank); 0 without samples.
double percentile(std::vector<double>& samples, double share) {
  if (samples.empty()) return 0;
  // Adding 0.5 before truncating rounds to the nearest rank. With 5 samples, a share of 0.5 gives
  // 2, the middle one, and 0.99 gives 4, the largest.
  const auto rank = static_cast<size_t>(share * static_cast<double>(samples.size() - 1) + 0.5);
  std::nth_element(samples.begin(), samples.begin() + static_cast<long>(rank), samples.end());
  return samples[rank];
}

}  // namespace

uint64_t wireBytes(const TransportStats& s) {
  return s.bytesSent + s.bytesReceived + kIpUdpHeaderBytes * (s.datagramsSent + s.datagramsReceived);
}

std::optional<std::string> HostLoad::lineWhenDue(double now, const TransportStats& totals, int remoteBikes) {
  const uint64_t wire = wireBytes(totals);
  // The first call only opens the window and drops the frames recorded before it.
  if (!windowStart_) {
    windowStart_ = now;
    wireAtStart_ = wire;
    frames_.clear();
  }
  const double elapsed = now - *windowStart_;
  if (elapsed < window_) return std::nullopt;
  // A transport started afresh counts from 0 again.
  const uint64_t carried = wire >= wireAtStart_ ? wire - wireAtStart_ : wire;
  const double perSecond = static_cast<double>(carried) / elapsed;
  const double median = percentile(frames_, 0.5) * 1000, p99 = percentile(frames_, 0.99) * 1000;
  std::string line = fmt::format(
      "Load over {:.1f} s: {} remote bikes, frame time median {:.2f} ms, 99th percentile {:.2f} ms, wire {:.0f} B/s "
      "(IP and UDP headers included), {:.0f} B/s per remote bike",
      elapsed, remoteBikes, median, p99, perSecond, remoteBikes > 0 ? perSecond / remoteBikes : 0.0);
  // The next window starts now, so a late call lengthens its own window without shortening the
  // next.
  windowStart_ = now;
  wireAtStart_ = wire;
  frames_.clear();
  return line;
}

}  // namespace rl
