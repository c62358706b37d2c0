#include "engine/net/udp_transport.h"

#include <enet/enet.h>

#include <utility>

namespace rl {
namespace {

constexpr enet_uint8 kReliableChannel = 0;
constexpr enet_uint8 kUnreliableChannel = 1;
constexpr size_t kChannelCount = 2;

ConnectionId connectionOf(const ENetPeer* peer) {
  return static_cast<ConnectionId>(reinterpret_cast<uintptr_t>(peer->data));
}

bool resolve(const std::string& name, uint16_t port, ENetAddress& out) {
  out.port = port;
  return enet_address_set_host(&out, name.c_str()) == 0;
}

}  // namespace

UdpTransport::UdpTransport(UdpSettings settings) : settings_(std::move(settings)) {
  enetReady_ = enet_initialize() == 0;
}

UdpTransport::~UdpTransport() {
  close();
  if (enetReady_) enet_deinitialize();
}

void UdpTransport::setConnectionData(std::string address, uint16_t port, std::string listenAddress) {
  settings_.address = std::move(address);
  settings_.port = port;
  settings_.listenAddress = std::move(listenAddress);
}

bool UdpTransport::createHost(bool asServer) {
  if (!enetReady_ || host_) return false;
  ENetAddress bind{};
  if (asServer) {
    const std::string& name = settings_.listenAddress.empty() ? settings_.address : settings_.listenAddress;
    if (!resolve(name, settings_.port, bind)) return false;
  }
  host_ = enet_host_create(asServer ? &bind : nullptr, asServer ? settings_.maxPeers : 1, kChannelCount, 0, 0);
  if (!host_) return false;
  host_->maximumPacketSize = settings_.maxPacketSize;
  host_->maximumWaitingData = settings_.maxWaitingData;
  host_->duplicatePeers = settings_.maxPeersPerAddress;
  if (settings_.mtu) host_->mtu = settings_.mtu;
  return true;
}

uint16_t UdpTransport::localPort() const {
  if (!host_) return 0;
  ENetAddress bound{};
  return enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : 0;
}

void UdpTransport::setLimits(ENetPeer* peer) const {
  enet_peer_timeout(peer, settings_.timeoutLimit, settings_.timeoutMinimumMs, settings_.timeoutMaximumMs);
}

bool UdpTransport::listen() { return listening_ = createHost(true); }

bool UdpTransport::connect() {
  ENetAddress server{};
  if (!resolve(settings_.address, settings_.port, server) || !createHost(false)) return false;
  ENetPeer* peer = enet_host_connect(host_, &server, kChannelCount, 0);
  if (!peer) {
    close();
    return false;
  }
  addPeer(nextConnection_++, peer);
  return true;
}

void UdpTransport::send(ConnectionId connection, Delivery delivery, std::span<const uint8_t> packet) {
  auto found = peers_.find(connection);
  if (found == peers_.end() || found->second->state != ENET_PEER_STATE_CONNECTED) return;
  const bool reliable = delivery == Delivery::Reliable;
  ENetPacket* p = enet_packet_create(packet.data(), packet.size(),
                                     reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
  if (!p) return;
  // On failure ENet leaves the packet to us.
  if (enet_peer_send(found->second, reliable ? kReliableChannel : kUnreliableChannel, p) < 0 &&
      p->referenceCount == 0)
    enet_packet_destroy(p);
  ++stats_.packetsSent;
}

void UdpTransport::flush() {
  if (!host_) return;
  enet_host_flush(host_);
  collectTotals();
}

bool UdpTransport::poll(TransportEvent& event) {
  releaseCurrentPacket();
  addresses_.erase(std::exchange(departed_, 0));
  if (!host_) return false;
  ENetEvent e;
  while (enet_host_service(host_, &e, 0) > 0) {
    switch (e.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        if (listening_) {  // an incoming connection; a client's own attempt carries its id already
          addPeer(nextConnection_++, e.peer);
        }
        event = {TransportEvent::Kind::Connected, connectionOf(e.peer), Delivery::Reliable, {}};
        return true;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const ConnectionId id = connectionOf(e.peer);
        peers_.erase(id);
        departed_ = id;
        e.peer->data = nullptr;
        event = {TransportEvent::Kind::Disconnected, id, Delivery::Reliable, {}};
        return true;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        current_ = e.packet;
        ++stats_.packetsReceived;
        event = {TransportEvent::Kind::Data, connectionOf(e.peer),
                 e.channelID == kReliableChannel ? Delivery::Reliable : Delivery::Unreliable,
                 std::span<const uint8_t>(e.packet->data, e.packet->dataLength)};
        return true;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  return false;
}

void UdpTransport::releaseCurrentPacket() {
  if (current_) enet_packet_destroy(current_);
  current_ = nullptr;
}

void UdpTransport::disconnect(ConnectionId connection) {
  auto found = peers_.find(connection);
  if (found == peers_.end()) return;
  // The notice goes out at once and the peer is forgotten, so no event follows here.
  found->second->data = nullptr;
  enet_peer_disconnect_now(found->second, 0);
  peers_.erase(found);
  addresses_.erase(connection);
}

void UdpTransport::close() {
  releaseCurrentPacket();
  if (!host_) return;
  while (!peers_.empty()) disconnect(peers_.begin()->first);
  collectTotals();
  enet_host_destroy(host_);
  host_ = nullptr;
  listening_ = false;
  addresses_.clear();
}

void UdpTransport::collectTotals() const {
  if (!host_) return;
  // ENet keeps 32-bit totals that the user is meant to reset before they wrap.
  stats_.bytesSent += host_->totalSentData;
  stats_.bytesReceived += host_->totalReceivedData;
  stats_.datagramsSent += host_->totalSentPackets;
  stats_.datagramsReceived += host_->totalReceivedPackets;
  host_->totalSentData = 0;
  host_->totalReceivedData = 0;
  host_->totalSentPackets = 0;
  host_->totalReceivedPackets = 0;
}

void UdpTransport::addPeer(ConnectionId id, ENetPeer* peer) {
  peer->data = reinterpret_cast<void*>(uintptr_t{id});
  peers_[id] = peer;
  setLimits(peer);
  char ip[64] = "?";
  enet_address_get_host_ip(&peer->address, ip, sizeof ip);
  addresses_[id] = std::string(ip) + ":" + std::to_string(peer->address.port);
}

std::string UdpTransport::describeConnection(ConnectionId connection) const {
  auto found = addresses_.find(connection);
  return found == addresses_.end() ? Transport::describeConnection(connection) : found->second;
}

TransportStats UdpTransport::stats() const {
  collectTotals();
  return stats_;
}

}  // namespace rl
