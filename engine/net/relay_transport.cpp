#include "engine/net/relay_transport.h"

#include <chrono>

namespace rl {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
/// ENet's datagrams must fit a sealed relay datagram.
constexpr uint32_t kEnetMtu = 1200;
static_assert(kEnetMtu <= relay::kMaxPayload);

/// Datagrams taken from one shim per pump at most, so nothing holds the frame.
constexpr int kMaxReadsPerPump = 1024;

/// ENet numbers a client's only connection 1 (UdpTransport's first id).
constexpr ConnectionId kClientConnection = 1;

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RelayTransport::RelayTransport(RelayTransportSettings settings) : settings_(std::move(settings)) {
  settings_.enet.mtu = kEnetMtu;
  // Every client reaches the local ENet host from a loopback shim, so per-address
  // limits would count them all as one machine. The relay has already let each
  // one in by its token, one slot per player.
  settings_.enet.maxPeersPerAddress = settings_.enet.maxPeers;
  settings_.enet.maxPendingPerAddress = settings_.enet.maxPeers;
  buffer_.resize(relay::kMaxDatagram + 1);
}

RelayTransport::~RelayTransport() { close(); }

void RelayTransport::setRelayServerData(RelayEndpoint endpoint) { endpoint_ = std::move(endpoint); }

bool RelayTransport::startLink(bool asHost) {
  if (link_ || !endpoint_ || endpoint_->connectionType != kRelayConnectionType || endpoint_->isHost != asHost)
    return false;
  asHost_ = asHost;
  link_ = std::make_unique<RelayLink>(*endpoint_, settings_.link);
  if (!link_->start()) {
    link_.reset();
    return false;
  }
  return true;
}

bool RelayTransport::listen() {
  if (!startLink(true)) return false;
  UdpSettings s = settings_.enet;
  s.address = kLoopback;
  s.port = 0;
  s.listenAddress.clear();
  enet_ = std::make_unique<UdpTransport>(s);
  if (!enet_->listen()) {
    close();
    return false;
  }
  return true;
}

bool RelayTransport::connect() { return startLink(false); }

void RelayTransport::startEnetClient() {
  openShim(relay::kHostSlot);
  UdpSettings s = settings_.enet;
  s.address = kLoopback;
  s.port = shims_.at(relay::kHostSlot).socket.localPort();
  enet_ = std::make_unique<UdpTransport>(s);
  if (!enet_->connect()) failedPending_ = true;
}

void RelayTransport::openShim(relay::Slot slot) {
  Shim& shim = shims_[slot];
  if (!shim.socket.open(kLoopback, 0)) return;
  if (asHost_) shim.enet = UdpAddress::resolve(kLoopback, enet_->localPort());
}

void RelayTransport::onLinkEvent(const RelayLink::Event& e) {
  using Kind = RelayLink::Event::Kind;
  switch (e.kind) {
    case Kind::Bound:
      if (!asHost_) startEnetClient();
      return;
    case Kind::PeerJoined:
      if (asHost_) openShim(e.slot);
      return;
    case Kind::PeerLeft:
      // ENet notices the silence and reports the peer gone after its timeout.
      shims_.erase(e.slot);
      return;
    case Kind::Data: {
      // A host whose PeerJoined notice was lost learns of the client from its data.
      if (asHost_ && e.slot != relay::kHostSlot && !shims_.contains(e.slot)) openShim(e.slot);
      auto shim = shims_.find(e.slot);
      if (shim != shims_.end() && shim->second.enet) shim->second.socket.sendTo(*shim->second.enet, e.payload);
      return;
    }
    case Kind::Failed:
      if (!asHost_ && !enet_) failedPending_ = true;
      shims_.clear();
      return;
  }
}

void RelayTransport::pumpFromRelay() {
  if (link_) link_->poll(steadySeconds(), [this](const RelayLink::Event& e) { onLinkEvent(e); });
}

void RelayTransport::pumpToRelay() {
  if (!link_) return;
  for (auto& [slot, shim] : shims_) {
    UdpAddress from;
    for (int read = 0; read < kMaxReadsPerPump; ++read) {
      const std::optional<size_t> size = shim.socket.receive(buffer_, from);
      if (!size) break;
      if (!shim.enet) shim.enet = from;  // a client's ENet socket speaks first
      if (!(from == *shim.enet) || *size > relay::kMaxPayload) continue;
      link_->send(slot, std::span(buffer_).first(*size));
    }
  }
}

void RelayTransport::send(ConnectionId connection, Delivery delivery, std::span<const uint8_t> packet) {
  if (enet_) enet_->send(connection, delivery, packet);
}

void RelayTransport::flush() {
  if (!enet_) return;
  enet_->flush();
  pumpToRelay();
}

bool RelayTransport::poll(TransportEvent& event) {
  pumpToRelay();
  pumpFromRelay();
  if (failedPending_) {
    failedPending_ = false;
    event = {TransportEvent::Kind::Disconnected, kClientConnection, Delivery::Reliable, {}};
    return true;
  }
  return enet_ && enet_->poll(event);
}

void RelayTransport::disconnect(ConnectionId connection) {
  if (!enet_) return;
  enet_->disconnect(connection);
  pumpToRelay();
}

void RelayTransport::close() {
  if (enet_) {
    enet_->close();  // its disconnect notices still go out through the link
    pumpToRelay();
  }
  if (link_) link_->leave();
  closedTotals_ = stats();
  shims_.clear();
  enet_.reset();
  link_.reset();
  failedPending_ = false;
}

TransportStats RelayTransport::stats() const {
  // The medium is the relay link: its sealed datagrams are what crosses the
  // network. Packets are the layer's, as ENet took and delivered them.
  TransportStats t = closedTotals_;
  if (link_) {
    const RelayLinkStats& s = link_->stats();
    t.bytesSent += s.bytesSent;
    t.bytesReceived += s.bytesReceived;
    t.datagramsSent += s.datagramsSent;
    t.datagramsReceived += s.datagramsReceived;
  }
  if (enet_) {
    const TransportStats e = enet_->stats();
    t.packetsSent += e.packetsSent;
    t.packetsReceived += e.packetsReceived;
  }
  return t;
}

}  // namespace rl
