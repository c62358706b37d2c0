/*
 * Limits how often each key may act, with a bucket of tokens per key that is refilled by
 * arithmetic on access, not by a timer. take() finds or creates the bucket, tops it up, then
 * spends a token or reports a wait. One mutex guards the map, and the private helpers expect it to
 * be held.
 */
#include "server/http/rate_limiter.h"

#include <algorithm>
#include <cmath>

#include <boost/asio/ip/address.hpp>

namespace rl::http {

double RateLimiter::refilled(const Bucket& bucket, Clock::time_point now) const {
  const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
  // With burst 20 and 5 per second, 2 tokens become 17 after 3 s and stop at 20 after 4 s. A now
  // earlier than the last update adds nothing.
  return std::min(limit_.burst, bucket.tokens + std::max(0.0, elapsed) * limit_.perSecond);
}

void RateLimiter::makeRoom(Clock::time_point now) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    if (refilled(it->second, now) >= limit_.burst) it = buckets_.erase(it);
    else ++it;
  }
  // Still full: many callers are mid-burst at once (or someone cycles through
  // addresses). Forgetting half of them at once keeps each new key cheap; the
  // forgotten callers start again with a full bucket.
  if (buckets_.size() >= maxKeys_) {
    bool drop = false;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      if ((drop = !drop)) it = buckets_.erase(it);
      else ++it;
    }
  }
}

size_t RateLimiter::keys() {
  std::lock_guard lock(mutex_);
  return buckets_.size();
}

std::string addressKey(const std::string& address) {
  boost::system::error_code ec;
  const auto parsed = boost::asio::ip::make_address(address, ec);
  // Mapped IPv4 addresses share one /64, so cutting them to the prefix would put them all under
  // one key.
  if (ec || !parsed.is_v6() || parsed.to_v6().is_v4_mapped()) return address;
  auto bytes = parsed.to_v6().to_bytes();
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

std::optional<std::chrono::seconds> RateLimiter::take(const std::string& key, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto it = buckets_.find(key);
  if (it == buckets_.end()) {
    if (buckets_.size() >= maxKeys_) makeRoom(now);
    it = buckets_.emplace(key, Bucket{limit_.burst, now}).first;
  }
  Bucket& bucket = it->second;
  bucket.tokens = refilled(bucket, now);
  bucket.updated = now;
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return std::nullopt;
  }
  const double wait = limit_.perSecond > 0 ? (1 - bucket.tokens) / limit_.perSecond : 3600;
  // With 0.5 tokens and 0.25 per second the wait is 2 s; fractions round up so that the caller
  // does not return too early.
  return std::chrono::seconds(std::max<long long>(1, static_cast<long long>(std::ceil(wait))));
}

}  // namespace rl::http
