#pragma once
// Reliable messages waiting for the next network tick towards one connection,
// packed into packets of about the reliable target size (wire_limits.h). Each
// packet goes out behind a header written for it as it is sent.
#include <functional>
#include <span>
#include <vector>

#include "engine/net/transport.h"

namespace rl {

class Outbox {
 public:
  /// Appends one whole, already framed message.
  void add(std::span<const uint8_t> message);
  /// Sends every packet, oldest first, each behind what `header` appends, and empties the outbox.
  void sendTo(Transport& transport, ConnectionId connection,
              const std::function<void(std::vector<uint8_t>&)>& header);
  bool empty() const { return sealed_.empty() && open_.empty(); }

 private:
  std::vector<std::vector<uint8_t>> sealed_;  // full packets
  std::vector<uint8_t> open_;                 // the packet being filled
};

}  // namespace rl
