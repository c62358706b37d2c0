#include "engine/net/outbox.h"

#include "engine/net/wire_limits.h"

namespace rl {

void Outbox::add(std::span<const uint8_t> message) {
  // A message that would carry the packet past its target starts the next packet;
  // one that is larger than the target on its own travels alone.
  if (!open_.empty() && open_.size() + message.size() > wire::kReliablePacketTarget) {
    sealed_.push_back(std::move(open_));
    open_.clear();
  }
  open_.insert(open_.end(), message.begin(), message.end());
}

void Outbox::sendTo(Transport& transport, ConnectionId connection,
                    const std::function<void(std::vector<uint8_t>&)>& header) {
  if (!open_.empty()) sealed_.push_back(std::move(open_));
  std::vector<uint8_t> packet;
  for (const auto& messages : sealed_) {
    packet.clear();
    header(packet);
    packet.insert(packet.end(), messages.begin(), messages.end());
    transport.send(connection, Delivery::Reliable, packet);
  }
  sealed_.clear();
  open_.clear();
}

}  // namespace rl
