/*
 * Simulates connections by placing timed arrivals straight into the other end's inbox. Connecting
 * creates a link in the hub that both ends refer to by its id; send and disconnect stamp arrivals
 * with a simulated time, and poll hands them out once the hub's clock reaches it. The link holds
 * the ordering state for both directions and lives until each end has released it.
 */
#include "engine/net/in_memory_transport.h"

#include <algorithm>

namespace rl {

double InMemoryHub::arrivalTime() {
  double jitter = 0;
  if (conditions_.jitterSeconds > 0)
    jitter = std::uniform_real_distribution<double>(0, conditions_.jitterSeconds)(random_);
  return now_ + conditions_.delaySeconds + jitter;
}

bool InMemoryHub::loseUnreliable() {
  return conditions_.unreliableLoss > 0 &&
         std::uniform_real_distribution<double>(0, 1)(random_) < conditions_.unreliableLoss;
}

InMemoryTransport::InMemoryTransport(InMemoryHub& hub, std::string address)
    : hub_(hub), address_(std::move(address)) {}

// Closing removes the raw pointers to this transport that the hub's listeners and open links would
// otherwise keep using.
InMemoryTransport::~InMemoryTransport() { close(); }

bool InMemoryTransport::listen() {
  if (listening_ || hub_.listeners_.contains(address_)) return false;
  hub_.listeners_[address_] = this;
  listening_ = true;
  return true;
}

bool InMemoryTransport::connect() {
  const double at = hub_.arrivalTime();
  auto server = hub_.listeners_.find(address_);
  if (server == hub_.listeners_.end()) {
    // Nobody listens there: the attempt fails the way a timed-out UDP attempt does.
    deliver(at, {TransportEvent::Kind::Disconnected, nextConnection_++, 0, Delivery::Reliable, 0, {}});
    // Link 0 marks an attempt that never had a link, since real ids start at 1; poll then skips
    // the release.
    return true;
  }
  const uint64_t id = hub_.nextLink_++;
  InMemoryHub::Link& link = hub_.links_[id];
  InMemoryTransport* peer = server->second;
  link.end[0] = this, link.end[1] = peer;
  link.id[0] = addConnection(id), link.id[1] = peer->addConnection(id);
  deliver(at, {TransportEvent::Kind::Connected, link.id[0], id, Delivery::Reliable, 0, {}});
  peer->deliver(at, {TransportEvent::Kind::Connected, link.id[1], id, Delivery::Reliable, 0, {}});
  return true;
}

ConnectionId InMemoryTransport::addConnection(uint64_t link) {
  const ConnectionId id = nextConnection_++;
  connections_[id] = link;
  return id;
}

void InMemoryTransport::deliver(double at, Arrival arrival) { inbox_.emplace(at, std::move(arrival)); }

void InMemoryTransport::send(ConnectionId connection, Delivery delivery,
                             std::span<const uint8_t> packet) {
  auto found = connections_.find(connection);
  if (found == connections_.end()) return;
  InMemoryHub::Link& link = hub_.links_.at(found->second);
  if (!link.open) return;
  ++stats_.packetsSent;
  ++stats_.datagramsSent;
  stats_.bytesSent += packet.size();

  const int to = 1 - sideOf(link);
  double at = hub_.arrivalTime();
  uint32_t sequence = 0;
  if (delivery == Delivery::Reliable) {
    // A reliable packet never arrives before its predecessor: if one is due at 0.30 and the next
    // draws 0.10, the next is moved to 0.30. The inbox keeps equal times in insertion order, so
    // the sequence holds.
    at = std::max(at, link.lastReliableArrival[to]);
    link.lastReliableArrival[to] = at;
  } else {
    // Numbered before the loss draw, so a lost packet leaves a gap; the receiver needs only rising
    // numbers, not consecutive ones.
    sequence = ++link.unreliableSent[to];
    if (hub_.loseUnreliable()) return;
  }
  link.end[to]->deliver(at, {TransportEvent::Kind::Data, link.id[to], found->second, delivery, sequence,
                             std::vector<uint8_t>(packet.begin(), packet.end())});
}

bool InMemoryTransport::poll(TransportEvent& event) {
  while (!inbox_.empty() && inbox_.begin()->first <= hub_.now()) {
    Arrival arrival = std::move(inbox_.begin()->second);
    inbox_.erase(inbox_.begin());
    if (arrival.kind == TransportEvent::Kind::Data && arrival.delivery == Delivery::Unreliable) {
      InMemoryHub::Link& link = hub_.links_.at(arrival.link);
      uint32_t& delivered = link.unreliableDelivered[sideOf(link)];
      // If packet 3 was delivered first, a late packet 2 is skipped here and not counted as
      // received.
      if (arrival.sequence <= delivered) continue;  // overtaken by a newer packet
      delivered = arrival.sequence;
    }
    if (arrival.kind == TransportEvent::Kind::Disconnected && arrival.link != 0) {
      // Whatever the link still carries towards this end would arrive after its end.
      std::erase_if(inbox_, [&](const auto& entry) { return entry.second.link == arrival.link; });
      connections_.erase(arrival.connection);
      releaseLink(arrival.link);
    }
    if (arrival.kind == TransportEvent::Kind::Data) {
      ++stats_.packetsReceived;
      ++stats_.datagramsReceived;
      stats_.bytesReceived += arrival.payload.size();
    }
    // Moved into a member so the bytes outlast the local arrival; the next event returned replaces
    // them.
    current_ = std::move(arrival.payload);
    event = {arrival.kind, arrival.connection, arrival.delivery, current_};
    return true;
  }
  return false;
}

void InMemoryTransport::disconnect(ConnectionId connection) {
  auto found = connections_.find(connection);
  if (found == connections_.end()) return;
  const uint64_t id = found->second;
  connections_.erase(found);
  // Pending arrivals go before the link is released, because poll looks up the link of unreliable
  // data and would fail on an erased one.
  std::erase_if(inbox_, [&](const auto& entry) { return entry.second.link == id; });

  InMemoryHub::Link& link = hub_.links_.at(id);
  // Only the first end to leave closes the link and notifies the other; the second just releases
  // its hold.
  if (link.open) {
    link.open = false;
    // Told after everything reliable already on its way, as a real connection would.
    const int to = 1 - sideOf(link);
    const double at = std::max(hub_.arrivalTime(), link.lastReliableArrival[to]);
    link.end[to]->deliver(at, {TransportEvent::Kind::Disconnected, link.id[to], id, Delivery::Reliable, 0, {}});
  }
  releaseLink(id);
}

void InMemoryTransport::releaseLink(uint64_t id) {
  if (--hub_.links_.at(id).endsHeld == 0) hub_.links_.erase(id);
}

void InMemoryTransport::close() {
  while (!connections_.empty()) disconnect(connections_.begin()->first);
  // Also discards notices of failed connects, which belong to no connection and so survive the
  // loop above.
  inbox_.clear();
  // A client's address is the name of the server it connects to, so without this check closing a
  // client would unregister that server.
  if (listening_) hub_.listeners_.erase(address_);
  listening_ = false;
}

}  // namespace rl
