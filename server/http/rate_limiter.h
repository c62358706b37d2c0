#pragma once
// Token buckets keyed by caller (a player id, an address).
//
// Each key may spend `burst` requests at once and regains `perSecond` of them
// every second. A refused take() says how long until one request is allowed
// again, which the service sends as Retry-After with a 429. The number of keys
// kept is bounded: when it is reached, buckets that have refilled completely
// (indistinguishable from a new key) are dropped first, then half of the rest,
// so a flood of fresh addresses cannot grow memory without bound.
// Thread-safe.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace rl::http {

struct RateLimit {
  double perSecond = 5;
  double burst = 20;
};

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RateLimiter(RateLimit limit, size_t maxKeys = 100000) : limit_(limit), maxKeys_(maxKeys) {}

  /// Spends one request of `key`; nullopt when allowed, else the wait before the next allowed one.
  std::optional<std::chrono::seconds> take(const std::string& key, Clock::time_point now = Clock::now());
  /// How many keys are kept now.
  size_t keys();

 private:
  struct Bucket {
    double tokens;
    Clock::time_point updated;
  };
  void makeRoom(Clock::time_point now);
  double refilled(const Bucket& bucket, Clock::time_point now) const;


  RateLimit limit_;
  size_t maxKeys_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

/// The key an address is limited under: an IPv4 address as it is, an IPv6
/// address by its /64 prefix (one subscriber's network holds a whole /64).
std::string addressKey(const std::string& address);

}  // namespace rl::http
