// Token buckets: bursts, refill, the wait they report, and bounded memory.
#include <gtest/gtest.h>

#include "server/http/rate_limiter.h"

namespace rl::http {
namespace {

using Clock = RateLimiter::Clock;
using std::chrono::milliseconds;

TEST(RateLimiter, AllowsABurstThenRefusesWithTheWaitUntilTheNextRequest) {
  RateLimiter limiter({/*perSecond=*/0.5, /*burst=*/3});
  const Clock::time_point t0{};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(limiter.take("a", t0), std::nullopt) << i;
  EXPECT_EQ(limiter.take("a", t0), std::chrono::seconds(2));                 // one token per 2 s
  EXPECT_EQ(limiter.take("b", t0), std::nullopt);                            // keys are separate
  EXPECT_EQ(limiter.take("a", t0 + milliseconds(1000)), std::chrono::seconds(1));
  EXPECT_EQ(limiter.take("a", t0 + milliseconds(2100)), std::nullopt);       // refilled one
  EXPECT_EQ(limiter.take("a", t0 + milliseconds(2100)), std::chrono::seconds(2));
}

TEST(RateLimiter, ManyCallersAtOnceKeepTheKeyCountBounded) {
  RateLimiter limiter({1, 2}, /*maxKeys=*/100);
  const Clock::time_point t0{};
  for (int i = 0; i < 10000; ++i) {
    limiter.take("k" + std::to_string(i), t0);
    ASSERT_LE(limiter.keys(), 100u);
  }
  // A caller in the middle of a burst is still limited when the table has room.
  EXPECT_EQ(limiter.take("k9999", t0), std::nullopt);
  EXPECT_NE(limiter.take("k9999", t0), std::nullopt);
}

TEST(AddressKey, GroupsAnIpv6NetworkAndKeepsIpv4Addresses) {
  struct Case {
    const char* address;
    const char* key;
  };
  const Case cases[] = {
      {"203.0.113.7", "203.0.113.7"},
      {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
      {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
      {"::ffff:203.0.113.7", "::ffff:203.0.113.7"},  // an IPv4 client on a dual-stack socket
      {"not an address", "not an address"},
  };
  for (const Case& c : cases) EXPECT_EQ(addressKey(c.address), c.key) << c.address;
}

}  // namespace
}  // namespace rl::http
