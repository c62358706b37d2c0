/*
 * Binds the host's UDP transport to the loopback address, taking the first port in a row that lets
 * it listen.
 */
#include "game/ride/loopback_host_transport.h"

namespace rl {

namespace {
constexpr const char* kLoopback = "127.0.0.1";
}

LoopbackHostTransport::LoopbackHostTransport(uint16_t firstPort) : firstPort_(firstPort) {}

bool LoopbackHostTransport::listen() {
  for (int i = 0; i < kPortsToTry; ++i) {
    // A first port of 7000 gives 7000 to 7063.
    const auto candidate = static_cast<uint16_t>(firstPort_ + i);
    udp_.setConnectionData(kLoopback, candidate);
    if (udp_.listen()) {
      port_ = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace rl
