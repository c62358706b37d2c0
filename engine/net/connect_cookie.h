#pragma once
// Stateless proof that a connection request comes from the address it names.
//
// A server answers a client's hello with a cookie: a MAC, under a secret only
// the server knows, of the client's IPv4 address, port and the current time
// bucket. The client then puts the cookie in its ENet connect; the server
// recomputes it and takes the connect only when it matches this bucket or the
// previous one. A request from a forged source never sees its cookie, so it can
// take no slot and draws no reply but the cookie itself, sent to the forged
// address and never larger than the hello that asked for it. The server keeps
// nothing per hello.
#include <array>
#include <cstdint>

namespace rl {

class ConnectCookies {
 public:
  /// Length of one time bucket; a cookie is good for one to two of them.
  static constexpr uint32_t kBucketMs = 10000;

  /// A fresh random secret.
  ConnectCookies();

  /// The cookie for a client at `ip` (network byte order) and `port` at `nowMs`.
  uint32_t issue(uint32_t ip, uint16_t port, uint32_t nowMs) const;
  /// Whether `cookie` was issued to that client in this bucket or the previous one.
  bool accepts(uint32_t ip, uint16_t port, uint32_t cookie, uint32_t nowMs) const;

 private:
  uint32_t mac(uint32_t ip, uint16_t port, uint32_t bucket) const;

  std::array<uint8_t, 32> key_{};
};

}  // namespace rl
