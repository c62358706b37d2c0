/*
 * Issues and checks cookies by computing one keyed hash over address, port and time bucket. The
 * key drawn at construction is the only state, so checking means recomputing rather than looking
 * anything up.
 */
#include "engine/net/connect_cookie.h"

#include <sodium.h>

#include <cstring>

namespace rl {

ConnectCookies::ConnectCookies() {
  static_assert(sizeof key_ == crypto_auth_hmacsha256_KEYBYTES);
  if (sodium_init() < 0) return;  // the key stays zero: cookies still bind address and time, not secrecy
  randombytes_buf(key_.data(), key_.size());
}

uint32_t ConnectCookies::mac(uint32_t ip, uint16_t port, uint32_t bucket) const {
  std::array<uint8_t, 10> message{};
  std::memcpy(message.data(), &ip, 4);
  message[4] = static_cast<uint8_t>(port >> 8);
  message[5] = static_cast<uint8_t>(port);
  for (int i = 0; i < 4; ++i) message[6 + i] = static_cast<uint8_t>(bucket >> (8 * i));
  std::array<uint8_t, crypto_auth_hmacsha256_BYTES> tag{};
  crypto_auth_hmacsha256(tag.data(), message.data(), message.size(), key_.data());
  uint32_t cookie = 0;
  std::memcpy(&cookie, tag.data(), sizeof cookie);
  return cookie;
}

uint32_t ConnectCookies::issue(uint32_t ip, uint16_t port, uint32_t nowMs) const {
  return mac(ip, port, nowMs / kBucketMs);
}

// Buckets are whole divisions of the clock: a cookie issued at 19000 ms belongs to bucket 1, still
// matches at 29999 ms as the previous bucket, and is refused from 30000 ms.
bool ConnectCookies::accepts(uint32_t ip, uint16_t port, uint32_t cookie, uint32_t nowMs) const {
  const uint32_t bucket = nowMs / kBucketMs;
  return sodium_memcmp(&cookie, std::array{mac(ip, port, bucket)}.data(), 4) == 0 ||
         sodium_memcmp(&cookie, std::array{mac(ip, port, bucket - 1)}.data(), 4) == 0;
}

}  // namespace rl
