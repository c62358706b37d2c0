#include "engine/net/outbox.h"

#include "engine/net/wire_limits.h"

namespace rl {

void Outbox::add(Delivery delivery, std::span<const uint8_t> message) {
  Queue& q = queue(delivery);
  const size_t target =
      delivery == Delivery::Reliable ? wire::kReliablePacketTarget : wire::kUnreliablePacketTarget;
  // A message that would carry the packet past its target starts the next packet;
  // one that is larger than the target on its own travels alone.
  if (!q.open.empty() && q.open.size() + message.size() > target) {
    q.sealed.push_back(std::move(q.open));
    q.open.clear();
  }
  q.open.insert(q.open.end(), message.begin(), message.end());
  ++pendingMessages_;
}

void Outbox::send(Queue& q, Delivery d, Transport& transport, ConnectionId connection) {
  for (auto& packet : q.sealed) transport.send(connection, d, packet);
  if (!q.open.empty()) transport.send(connection, d, q.open);
  q.sealed.clear();
  q.open.clear();
}

void Outbox::sendTo(Transport& transport, ConnectionId connection) {
  send(reliable_, Delivery::Reliable, transport, connection);
  send(unreliable_, Delivery::Unreliable, transport, connection);
  pendingMessages_ = 0;
}

bool Outbox::empty() const {
  return reliable_.sealed.empty() && reliable_.open.empty() && unreliable_.sealed.empty() &&
         unreliable_.open.empty();
}

}  // namespace rl
