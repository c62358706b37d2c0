#pragma once
// Messages waiting for the next network tick towards one connection, packed
// into packets of about the target sizes (wire_limits.h).
#include <span>
#include <vector>

#include "engine/net/transport.h"

namespace rl {

class Outbox {
 public:
  /// Appends one whole, already framed message.
  void add(Delivery delivery, std::span<const uint8_t> message);
  /// Sends every packet, oldest first, and empties the outbox.
  void sendTo(Transport& transport, ConnectionId connection);
  bool empty() const;
  /// Messages added since the last sendTo().
  size_t pendingMessages() const { return pendingMessages_; }

 private:
  struct Queue {
    std::vector<std::vector<uint8_t>> sealed;  // full packets
    std::vector<uint8_t> open;                 // the packet being filled
  };
  Queue& queue(Delivery d) { return d == Delivery::Reliable ? reliable_ : unreliable_; }
  static void send(Queue& q, Delivery d, Transport& transport, ConnectionId connection);

  Queue reliable_, unreliable_;
  size_t pendingMessages_ = 0;
};

}  // namespace rl
